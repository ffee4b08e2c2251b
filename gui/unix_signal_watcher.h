#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a service stop, Ctrl+C, a closed terminal) into
// a Qt signal delivered by the event loop, so that the window can end as its close box ends
// it: commit the pending edit, save, quit. The signal handler does nothing but write the
// signal's number to a pipe. The handlers stay installed while the watcher lives, so a second
// signal during the save neither cuts it nor, while the first is still being handled (a nested
// event loop of a message box), starts a second save. While it lives, SIGXFSZ is ignored too:
// a file grown past the size limit (ulimit -f) fails its write, and the save says so and keeps
// the window, where the signal would end the process. One watcher per process.
class UnixSignalWatcher : public QObject {
    Q_OBJECT

public:
    explicit UnixSignalWatcher(QObject* parent = nullptr);
    // Puts back the handlers that were there before.
    ~UnixSignalWatcher() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignals();

    QSocketNotifier* notifier = nullptr;
    bool delivering = false;
};
