// The program as it runs for the user, for a script that brings faults on it from outside:
//
//   fault_driver
//
// Opens the main window on ./DB as the program does. Error boxes are written to the standard
// output as "error: <message>" and the run goes on, as it does once the user has read a box;
// questions (an earlier run's unsaved changes) are written too and answered No. Once the
// journal is open, one record is added through Dream -> New and "ready" is written; the window
// then lives until a termination signal or a close ends the run, as in the program. The last
// line is "exit <code>".

#include "core/assertion.h"
#include "core/error.h"
#include "gui/confirm_box.h"
#include "gui/error_box.h"
#include "gui/main_window.h"
#include "gui/object_names.h"

#include <QAction>
#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

void writeLine(const QString& line) {
    std::fputs(qUtf8Printable(line + u'\n'), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Somnara"));
    setErrorBoxHandler(
        [](const QString& message) { writeLine(QStringLiteral("error: ") + message); });
    setConfirmHandler([](const QString& question) {
        writeLine(QStringLiteral("question: ") + question);
        return false;
    });
    setAssertionHandler([](const QString& message) { showError(message); });

    std::unique_ptr<MainWindow> window;
    try {
        window = std::make_unique<MainWindow>();
    } catch (const Error& error) {
        showError(error.message());
        writeLine(QStringLiteral("exit 1"));
        return 1;
    }
    QObject::connect(
        window.get(), &MainWindow::journalOpened, window.get(),
        [&window] {
            window->findChild<QAction*>(ObjectName::MainWindow::newDreamAction)->trigger();
            writeLine(QStringLiteral("ready"));
        },
        Qt::QueuedConnection);
    window->show();
    const int code = application.exec();
    writeLine(QStringLiteral("exit %1").arg(code));
    return code;
}
