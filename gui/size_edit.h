#pragma once

#include <QWidget>
#include <optional>

class QLineEdit;

// A font size box with a spinner beside it. The spinner's position (0 to 100, no wrap-around)
// is shown as the box's text, and a number typed into the box moves the spinner there, so the
// box may hold any text while the position stays a valid size.
class SizeEdit : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimum = 0;
    static constexpr int maximum = 100;

    // The names are the object names of the box and of the spinner.
    SizeEdit(const QString& boxName, const QString& spinnerName, QWidget* parent = nullptr);

    // The spinner's position.
    int value() const { return position; }
    // Clamps to the range and shows the position in the box.
    void setValue(int value);
    // The box's text, which need not be a number.
    QString text() const;
    // Shows a text as it was stored: a number moves the spinner there (within its range),
    // anything else leaves it at its minimum.
    void setText(const QString& text);
    // The box's text as a font size: a whole number from 1 to the maximum, in digits alone;
    // nothing when it is anything else (empty, 0, a sign, blanks, letters).
    std::optional<int> size() const;

signals:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepBy(int steps);
    void followText(const QString& text);

    QLineEdit* box;
    int position = minimum;
};
