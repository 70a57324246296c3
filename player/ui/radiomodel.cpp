#include "radiomodel.h"

#include "radiomanager.h"

RadioModel::RadioModel(QString name, RadioManager* parent) : QObject(parent), m_name(name) {}
