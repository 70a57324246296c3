#pragma once

// Helpers of the preference dialogs' tests: a fresh store with the settings
// mirror, the toast and the member record; pictures made on the spot; an
// answerer for the modal dialogs and menus the dialogs open; pictures of the
// dialogs for a person to look at.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace PrefsTest
{

// Opens the store in the test's folder (schema and seed rows), reads the
// setting row into a new settings mirror and creates the toast and an empty
// member record when missing.
bool openStore();
// The toast's text while it shows, else empty.
QString toastText();
// Hides the toast.
void clearToast();
// Writes a picture of `size` (a gradient with a frame) in `format`.
bool writePicture(const QString& path, const QSize& size, const char* format);
// Saves a picture of the window when PLUMO_PREFS_RENDER_DIR is set.
void render(QWidget* window, const QString& name);
// The SHA-1 of a file's bytes (empty when it cannot be read).
QByteArray fileHash(const QString& path);

} // namespace PrefsTest

// Answers every modal dialog or pop-up menu that opens: `onOpen` looks at it
// (and may act on it); the answerer then closes it unless `onOpen` returned
// false. Polls from a timer while it lives.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(std::function<bool(QWidget*)> onOpen = nullptr);

    QStringList classes() const { return m_classes; }
    int count() const { return m_classes.size(); }

private:
    void poll();

    std::function<bool(QWidget*)> m_onOpen;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_seen;
    QStringList m_classes;
};
