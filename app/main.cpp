#include "app/command_line.h"
#include "core/assertion.h"
#include "core/error.h"
#include "gui/error_box.h"
#include "gui/main_window.h"
#include "gui/translations.h"

#include <QApplication>
#include <QIcon>
#include <memory>

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Somnara"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SOMNARA_VERSION));

    // The command line is read with a core application, which needs no display; the GUI
    // application that follows would need one before --help could be answered.
    QString journalFolder;
    {
        QCoreApplication commandLineApplication(argc, argv);
        // The help and the mistakes in the user's language too.
        const Translations commandLineTranslations(QLocale::system());
        const CommandLine commandLine(QCoreApplication::arguments());
        if (commandLine.exitCode())
            return *commandLine.exitCode();
        journalFolder = commandLine.journalFolder();
    }

    QApplication application(argc, argv);
    const Translations translations(QLocale::system());
    // Lets a Wayland desktop match the windows with the installed entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral(SOMNARA_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/" SOMNARA_APP_ID ".svg")));
    setAssertionHandler([](const QString& message) { showError(message); });

    std::unique_ptr<MainWindow> window;
    try {
        window = std::make_unique<MainWindow>(journalFolder);
    } catch (const Error& error) {
        // No store exists (the journal is open in another window, or data.xml is damaged), so
        // nothing is saved and the files stay as they are.
        showError(error.message());
        return 1;
    }
    window->show();
    // The window saves the journal as it closes; the loop ends after that.
    return application.exec();
}
