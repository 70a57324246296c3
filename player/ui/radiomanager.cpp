#include "radiomanager.h"

#include "radiomodel.h"

namespace
{
RadioManager* s_instance = nullptr;
}

RadioManager::RadioManager(QObject* parent) : QObject(parent), m_model(new RadioModel(QString(), this))
{
    if (s_instance)
        qFatal("RadioManager: only one instance is allowed");
    s_instance = this;
}

RadioManager::~RadioManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

RadioManager* RadioManager::instance()
{
    return s_instance;
}
