// A general plug-in for the tests: its object is a named QObject, its settings
// dialog accepts itself at once.

#include "generalfactory.h"

#include <QDialog>
#include <QObject>
#include <QTimer>
#include <QTranslator>

// Supplies a plug-in whose products can be recognised by their object names and do no work of
// their own. The object, dialog and translator each go to the parent passed in, which then deletes
// them.
class TestGeneralFactory : public QObject, public GeneralFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "GeneralFactory/1.0")
    Q_INTERFACES(GeneralFactory)
public:
    const GeneralProperties properties() const override
    {
        GeneralProperties properties;
        properties.name = QStringLiteral("Test general plug-in");
        properties.shortName = QStringLiteral("test_general");
        properties.hasSettings = true;
        return properties;
    }

    QObject* create(QObject* parent) override
    {
        auto* object = new QObject(parent);
        object->setObjectName(QStringLiteral("test_general_object"));
        return object;
    }

    QDialog* createConfigDialog(QWidget* parent) override
    {
        auto* dialog = new QDialog(parent);
        dialog->setObjectName(QStringLiteral("test_general_settings"));
        // The zero timer fires once the event loop runs, so the dialog can be opened first and
        // then closes as accepted. Using the dialog as context drops the call if it is deleted
        // earlier.
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return dialog;
    }

    void showAbout(QWidget*) override {}

    QTranslator* createTranslator(QObject* parent) override
    {
        // No translation file is loaded, so installing it changes no text.
        auto* translator = new QTranslator(parent);
        translator->setObjectName(QStringLiteral("test_general_translator"));
        return translator;
    }
};

#include "testgeneral.moc"
