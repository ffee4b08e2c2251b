#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class Settings;

// The fonts and colours of ordinary and lucid dream text on the page. Every opening loads the
// controls from the settings; a setting that cannot be read is reported and never written over
// unless its control is changed. Apply and OK store them and have the page written anew, once
// both size boxes hold a size from 1 to 100.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // showCurrentDream rewrites the page of the current record after Apply.
    OptionsDialog(Settings& settings, std::function<void()> showCurrentDream,
                  QWidget* parent = nullptr);
    ~OptionsDialog() override;

    // OK: stores like Apply and closes, unless storing was refused or failed.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class FontGroup;

    void loadSettings();
    // Returns whether the settings were stored.
    bool apply();

    Settings& settings;
    std::function<void()> showCurrentDream;
    std::unique_ptr<FontGroup> dream;
    std::unique_ptr<FontGroup> lucid;
};
