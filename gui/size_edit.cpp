/*
 * Keeps a text box and a two-arrow spinner in step around one integer position kept between
 * minimum and maximum. The arrows and the Up and Down keys go through stepBy and setValue, which
 * write the clamped position into the box. The box's textChanged then runs followText before
 * reaching listeners. size() judges the box's text on its own, apart from the position.
 */
#include "gui/size_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace {
constexpr int boxWidth = 25;
constexpr int spinnerWidth = 15;
constexpr int boxHeight = 21;
} // namespace

SizeEdit::SizeEdit(const QString& boxName, const QString& spinnerName, QWidget* parent)
    : QWidget(parent), box(new QLineEdit(this)) {
    box->setObjectName(boxName);
    box->setGeometry(0, 0, boxWidth, boxHeight);
    setFocusProxy(box);

    auto* spinner = new QWidget(this);
    spinner->setObjectName(spinnerName);
    spinner->setGeometry(boxWidth, 0, spinnerWidth, boxHeight);
    auto* up = new QToolButton(spinner);
    up->setArrowType(Qt::UpArrow);
    up->setGeometry(0, 0, spinnerWidth, 10);
    auto* down = new QToolButton(spinner);
    down->setArrowType(Qt::DownArrow);
    down->setGeometry(0, 10, spinnerWidth, boxHeight - 10);
    for (QToolButton* arrow : {up, down}) {
        arrow->setAutoRepeat(true);
        // Without focus the arrows leave the keyboard in the box while they are clicked or held.
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    setFixedSize(boxWidth + spinnerWidth, boxHeight);

    connect(up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    // Connected before the forwarding below, so a listener to this widget's textChanged already
    // sees the updated position.
    connect(box, &QLineEdit::textChanged, this, &SizeEdit::followText);
    connect(box, &QLineEdit::textChanged, this, &SizeEdit::textChanged);
    box->installEventFilter(this);
    // Shows 0, which size() turns down, since a size starts at 1.
    setValue(minimum);
}

void SizeEdit::setValue(int value) {
    position = std::clamp(value, minimum, maximum);
    box->setText(QString::number(position));
}

QString SizeEdit::text() const {
    return box->text();
}

void SizeEdit::setText(const QString& text) {
    // Reset first, so that a stored text that is no number leaves the position at the minimum and
    // not at its old value.
    position = minimum;
    box->setText(text);
    followText(text); // also when the box showed this text already
}

std::optional<int> SizeEdit::size() const {
    const QString text = box->text();
    // Three digits hold every size; what the page writer copies into its style must be digits.
    if (text.isEmpty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // Leading zeros pass: 007 gives 7, while 101 has three digits but is over the maximum.
    const int value = text.toInt();
    if (value < 1 || value > maximum)
        return std::nullopt;
    return value;
}

bool SizeEdit::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys in the box work the spinner, as its arrows do.
    if (watched == box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SizeEdit::stepBy(int steps) {
    setValue(position + steps);
}

void SizeEdit::followText(const QString& text) {
    // A text that is no number leaves the position where it was.
    bool ok = false;
    // A typed 250 moves the position to 100 while the box keeps showing 250; -5 moves it to 0.
    const int value = text.toInt(&ok);
    if (ok)
        position = std::clamp(value, minimum, maximum);
}
