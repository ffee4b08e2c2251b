#pragma once

#include <QColor>
#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class Settings;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The spinner attached to a size box: its position (0 to 100, no wrap-around) is shown as the
// box's text, and a number typed into the box becomes its position, so that the box may hold
// any text while the position stays a valid size.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    static constexpr int MIN_POSITION = 0;
    static constexpr int MAX_POSITION = 100;

    TUpDown(QLineEdit* buddy, QWidget* parent);

    int Position() const { return position; }
    // Clamps to the range and writes the position into the box.
    void SetPosition(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int delta);
    void BuddyChanged(const QString& text);

    QLineEdit* buddy;
    int position = MIN_POSITION;
};

// The fonts and colours of ordinary and lucid dream text on the page. Every opening loads the
// controls from the settings; Apply and OK store them and have the page written anew.
class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    // showCurrentDream rewrites the page of the current record after Apply.
    TOptionsForm(Settings& settings, std::function<void()> showCurrentDream,
                 QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One group of controls: the dream text's or the lucid text's.
    struct FontGroup {
        QString keyPrefix; // "DreamFont" or "LucidFont"
        QComboBox* name;
        QLineEdit* size;
        TUpDown* upDown;
        QToolButton* bold;
        QToolButton* italic;
        QToolButton* underl;
        QToolButton* colorButton;
        std::int32_t color = 0; // 0x00BBGGRR, the colour dialog's colour
        QLabel* sample;
    };

    void CreateGroup(FontGroup& group, int top, const QString& suffix);
    void FormCreate();
    void FillFontNames();
    void FormShow();
    void LoadGroup(FontGroup& group);
    void StoreGroup(const FontGroup& group);
    void UpdateSample(FontGroup& group);
    void SetButtonColor(FontGroup& group, std::int32_t value);
    void ColorButtonClick(FontGroup& group);
    void StoreSettings();
    void ApplyButtonClick();
    void OkButtonClick();

    Settings& settings;
    std::function<void()> showCurrentDream;

    FontGroup dream;
    FontGroup lucid;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* ApplyButton;
};
