#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class FileDialogFactory;
class QWidget;

// The file dialogs of the player's add-file actions: a registry of
// implementations (the built-in one first, then plug-ins) and the base class of
// every implementation.
class FileDialog : public QObject
{
    Q_OBJECT
public:
    ~FileDialog() override;

    static QList<FileDialogFactory*> factories();
    static QString file(FileDialogFactory* factory);
    static void setEnabled(FileDialogFactory* factory);
    static bool isEnabled(FileDialogFactory* factory);
    static FileDialog* instance();

    static QString getExistingDirectory(QWidget* parent = nullptr, const QString& caption = QString(),
                                        const QString& dir = QString());
    static QString getOpenFileName(QWidget* parent = nullptr, const QString& caption = QString(),
                                   const QString& dir = QString(), const QString& filter = QString(),
                                   QString* selectedFilter = nullptr);
    static QStringList getOpenFileNames(QWidget* parent = nullptr, const QString& caption = QString(),
                                        const QString& dir = QString(), const QString& filter = QString(),
                                        QString* selectedFilter = nullptr);
    static QString getSaveFileName(QWidget* parent = nullptr, const QString& caption = QString(),
                                   const QString& dir = QString(), const QString& filter = QString(),
                                   QString* selectedFilter = nullptr);

    // Modes 0, 2 and 4 choose files, 1 and 3 one folder. The chosen paths reach
    // receiver's member, then lastDir becomes the folder of the first of them.
    static void popup(QWidget* parent, int mode, QString* lastDir, QObject* receiver = nullptr,
                      const char* member = nullptr, const QString& caption = QString(),
                      const QString& filters = QString());
    // The same, with the chosen paths handed to `receive`, which runs only
    // while `context` lives.
    static void popup(QWidget* parent, int mode, QString* lastDir, QObject* context,
                      std::function<void(const QStringList&)> receive, const QString& caption,
                      const QString& filters);

    // Where a dialog opens: `lastDir` when it is a folder, otherwise the
    // user's music folder when there is one, otherwise the home folder; never
    // the program's working folder.
    static QString startFolder(const QString& lastDir = QString());

signals:
    void filesAdded(const QStringList& files);

public slots:
    void updateLastDir(const QStringList& files);

protected:
    FileDialog();

    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir);
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* selectedFilter);
    virtual QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter, QString* selectedFilter);
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* selectedFilter);
    // Shows a dialog that answers later through filesAdded(); nothing here.
    virtual void raise(const QString& dir, int mode, const QString& caption, const QStringList& filters);

private:
    void init(QObject* receiver, const char* member, QString* lastDir);
    // Runs the dialog of the current implementation; the paths come out as filesAdded().
    void ask(QWidget* parent, int mode, const QString& caption, const QString& filters);
    static void checkFactories();
    static FileDialog* defaultDialog();
    // Runs call on a new built-in dialog and deletes the dialog.
    template <typename Call> static auto askDefaultDialog(Call call);

    bool m_initialized = false;
    QString* m_lastDir = nullptr;

    static QList<FileDialogFactory*>* m_factories;
    static QMap<FileDialogFactory*, QString> m_files;
    static FileDialogFactory* m_currentFactory;
    static QPointer<FileDialog> m_instance;
};
