// A file dialog for the tests that answers without a window: the files and the
// folder it "chooses" come from PLUMO_TEST_DIALOG_FILES (";"-separated) and
// PLUMO_TEST_DIALOG_FOLDER.

#include "filedialog.h"
#include "filedialogfactory.h"

#include <QObject>

// Answers each file question at once from the environment, showing no window. The variables are
// read again on every call, so a test can change the answer between two calls without a new
// dialog. Opening one file, opening several and saving draw on the same list; the single-name
// calls take its first entry.
class AnsweringFileDialog : public FileDialog
{
    Q_OBJECT
protected:
    QString existingDirectory(QWidget*, const QString&, const QString&) override
    {
        return QString::fromLocal8Bit(qgetenv("PLUMO_TEST_DIALOG_FOLDER"));
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        // value(0) gives an empty string when the list is empty, which is also how Qt's own
        // dialogs report a cancelled choice.
        return files().value(0);
    }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        return files();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        return files().value(0);
    }

private:
    static QStringList files()
    {
        // Empty parts are dropped: "a.wav;;b.wav;" gives two names, and an unset variable gives an
        // empty list.
        return QString::fromLocal8Bit(qgetenv("PLUMO_TEST_DIALOG_FILES"))
            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
};

class AnsweringFileDialogFactory : public QObject, public FileDialogFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "FileDialogFactory/1.0")
    Q_INTERFACES(FileDialogFactory)
public:
    FileDialog* create() override { return new AnsweringFileDialog; }
    const FileDialogProperties properties() const override
    {
        FileDialogProperties properties;
        properties.name = QStringLiteral("Answering file dialog");
        properties.shortName = QStringLiteral("answering_dialog");
        properties.modal = true;
        return properties;
    }
    void showAbout(QWidget*) override {}
    QTranslator* createTranslator(QObject*) override { return nullptr; }
};

#include "testfiledialog.moc"
