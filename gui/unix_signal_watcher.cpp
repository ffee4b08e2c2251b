#include "unix_signal_watcher.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr std::array<int, 3> watchedSignals = {SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};
std::array<struct sigaction, watchedSignals.size()> previousActions;
struct sigaction previousFileSizeAction;

// Runs in the signal's context: only async-signal-safe calls. The pipe does not block, so a
// burst of signals cannot hang the handler; the bytes that do not fit are not needed.
void writeSignalNumber(int number) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

UnixSignalWatcher::UnixSignalWatcher(QObject* parent) : QObject(parent) {
    Q_ASSERT_X(pipeEnds[0] < 0, "UnixSignalWatcher", "one watcher per process");
    // A write past the file size limit then fails with EFBIG, which the save reports as it
    // reports a full disk, instead of ending the process and the window with it.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previousFileSizeAction);

    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Cannot watch for termination signals: %s", std::strerror(errno));
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &UnixSignalWatcher::readSignals);

    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    // Calls that the signal interrupts go on, so that a save in progress is not cut short.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < watchedSignals.size(); ++i)
        ::sigaction(watchedSignals[i], &action, &previousActions[i]);
}

UnixSignalWatcher::~UnixSignalWatcher() {
    ::sigaction(SIGXFSZ, &previousFileSizeAction, nullptr);
    if (pipeEnds[0] < 0)
        return;
    for (std::size_t i = 0; i < watchedSignals.size(); ++i)
        ::sigaction(watchedSignals[i], &previousActions[i], nullptr);
    delete notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void UnixSignalWatcher::readSignals() {
    unsigned char numbers[16];
    int first = 0;
    for (ssize_t n; (n = ::read(pipeEnds[0], numbers, sizeof numbers)) > 0;)
        first = first ? first : numbers[0];
    // Signals that come while the first is handled ask for what is being done already.
    if (!first || delivering)
        return;
    delivering = true;
    emit terminationRequested(first);
    delivering = false;
}
