#include "core/assertion.h"
#include "core/error.h"
#include "gui/error_box.h"
#include "gui/form_main.h"

#include <QApplication>
#include <QIcon>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Somnara"));
    // Lets a Wayland desktop match the windows with the installed entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral(SOMNARA_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/" SOMNARA_APP_ID ".svg")));
    setAssertionHandler([](const QString& message) { ShowError(message); });

    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
    } catch (const Error& error) {
        // No store exists (e.g. data.xml is damaged), so nothing is saved and the file stays
        // as it is for the user to mend.
        ShowError(error.message());
        return 1;
    }
    form->show();
    // The window outlives the loop: its destruction saves the journal, also after "Exit".
    return application.exec();
}
