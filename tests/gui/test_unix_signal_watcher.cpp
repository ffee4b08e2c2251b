#include "gui/unix_signal_watcher.h"

#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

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

    // A write past the file size limit fails with EFBIG instead of ending the process, and the
    // disposition of SIGXFSZ comes back with the watcher.
    void fileSizeLimitFailsTheWrite() {
        QTemporaryFile file;
        QVERIFY(file.open());
        struct rlimit previous;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        {
            UnixSignalWatcher watcher;
            struct rlimit limited = previous;
            limited.rlim_cur = 4096;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
            const QByteArray bytes(8192, 'x');
            const ssize_t first = ::write(file.handle(), bytes.constData(), 8192);
            const ssize_t second = ::write(file.handle(), bytes.constData(), 8192);
            const int error = errno;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &previous), 0);
            QCOMPARE(first, ssize_t(4096));
            QCOMPARE(second, ssize_t(-1));
            QCOMPARE(error, EFBIG);
        }
        struct sigaction now;
        QCOMPARE(::sigaction(SIGXFSZ, nullptr, &now), 0);
        QVERIFY(now.sa_handler == SIG_DFL);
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
