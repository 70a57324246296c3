#pragma once

// Base of the widgets that show what plays (the spectrum). The core feeds every
// registered Visual from its output thread:
//   - add(data, size, chan): interleaved signed 16-bit samples, size in bytes
//     (always whole frames), chan channels (2);
//   - clear(): at a seek, at the end of playback and at stop.
// Both are called while the core holds Visual::mutex(); they must not lock it
// again. A Visual that is closed or destroyed is unregistered under the mutex
// and is never fed again. A subclass whose add() or clear() uses its own
// members should call Visual::remove(this) first thing in its destructor: the
// base destructor runs only after the subclass's members are gone.

#include <QWidget>

class QMutex;

class Visual : public QWidget
{
    Q_OBJECT
public:
    explicit Visual(QWidget* parent = nullptr);
    ~Visual() override;

    // Called by the core on its own thread, under mutex().
    virtual void add(short* data, qint64 size, int chan) = 0;
    virtual void clear() = 0;

    // Remembers the owner widget and a receiver of "visuals changed" (no
    // visual plug-ins exist, so the receiver is never called).
    static void initialize(QWidget* parent, QObject* receiver = nullptr, const char* slot = nullptr);
    // Registers a visual with the core's sample feed.
    static void add(Visual* visual);
    // Unregisters it (also done by closeEvent and the destructor).
    static void remove(Visual* visual);
    // The lock held around every add() and clear() of the core.
    static QMutex* mutex();

    // Used by the core: feeds or clears every registered visual under mutex().
    static void feedAll(short* data, qint64 size, int chan);
    static void clearAll();
    static int registeredCount();

protected:
    void closeEvent(QCloseEvent* event) override;
};
