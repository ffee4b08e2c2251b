#include "gui/unix_signal_watcher.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <csignal>

namespace {
volatile std::sig_atomic_t ownHandlerCalls = 0;
void ownHandler(int) {
    ownHandlerCalls = ownHandlerCalls + 1;
}
} // namespace

class TestUnixSignalWatcher : public QObject {
    Q_OBJECT

private slots:
    void signalArrivesThroughTheEventLoop_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalArrivesThroughTheEventLoop() {
        QFETCH(int, number);
        UnixSignalWatcher watcher;
        QSignalSpy requested(&watcher, &UnixSignalWatcher::terminationRequested);
        QCOMPARE(std::raise(number), 0);
        QCOMPARE(requested.size(), 0); // nothing happens inside the handler
        QTRY_COMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(0).toInt(), number);
    }

    // The handler of the first signal saves and, meanwhile, runs an event loop (as a message
    // box does) in which a second SIGTERM arrives: the process lives on, and the save is not
    // begun a second time. A signal after the save is delivered again.
    void secondSignalDuringTheSaveIsAbsorbed() {
        UnixSignalWatcher watcher;
        int saves = 0;
        int running = 0;
        int mostAtOnce = 0;
        connect(&watcher, &UnixSignalWatcher::terminationRequested, this, [&] {
            ++saves;
            mostAtOnce = std::max(mostAtOnce, ++running);
            if (saves == 1) {
                std::raise(SIGTERM);
                QTest::qWait(200);
            }
            --running;
        });
        std::raise(SIGTERM);
        QTRY_COMPARE(saves, 1);
        QTest::qWait(100);
        QCOMPARE(saves, 1);
        QCOMPARE(mostAtOnce, 1);

        std::raise(SIGTERM);
        QTRY_COMPARE(saves, 2);
    }

    void previousHandlersComeBack() {
        struct sigaction own = {};
        own.sa_handler = ownHandler;
        sigemptyset(&own.sa_mask);
        struct sigaction before;
        QCOMPARE(::sigaction(SIGHUP, &own, &before), 0);
        {
            UnixSignalWatcher watcher;
            QSignalSpy requested(&watcher, &UnixSignalWatcher::terminationRequested);
            std::raise(SIGHUP);
            QTRY_COMPARE(requested.size(), 1);
            QCOMPARE(int(ownHandlerCalls), 0);
        }
        std::raise(SIGHUP);
        QCOMPARE(int(ownHandlerCalls), 1);
        ::sigaction(SIGHUP, &before, nullptr);
    }
};

QTEST_GUILESS_MAIN(TestUnixSignalWatcher)
#include "test_unix_signal_watcher.moc"
