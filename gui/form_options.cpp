/*
 * Edits two font settings, dream text and lucid text, each through a name box, a size box with a
 * spinner, three style toggles and a colour button, with a label that previews the result.
 * FormCreate builds both groups once. Each programmatic show reloads every control from the
 * settings under the group's key prefix, then refreshes both previews. Apply and OK write six
 * values per group back to the settings and then run the callback given at construction; OK closes
 * the dialog only when that succeeded. TUpDown holds an integer position that it keeps in step
 * with its buddy line edit, clamped to its range.
 */
#include "gui/form_options.h"

#include "gui/design.h"

#include "core/convert.h"
#include "core/error.h"
#include "core/settings.h"
#include "gui/color_dialog.h"
#include "gui/colors.h"
#include "gui/error_box.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int COLOR_SQUARE = 10; // side of the filled square on a colour button, in pixels

// A style toggle is checkable, and its checked state is what StoreGroup writes as "1" or "0".
// NoFocus keeps it out of the tab order and keeps a click from taking the focus.
QToolButton* StyleButton(QWidget* parent, const QString& name, const QString& picture,
                         const QString& hint, int left, int top) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(left, top, 25, 25);
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(hint);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// All dialog buttons share one row at y 192; only the left edge differs between them.
QPushButton* DialogButton(QWidget* parent, const QString& name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, 192, 81, 25);
    return button;
}

// A sunken horizontal line across the dialog's width that separates the font groups.
void Bevel(QWidget* parent, const QString& name, int top) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, top, 377, 6);
}

} // namespace

// The arrows auto-repeat, so holding one steps again and again. The spinner listens both to the
// buddy's text and, through the event filter, to its arrow keys.
TUpDown::TUpDown(QLineEdit* buddy, QWidget* parent) : QWidget(parent), buddy(buddy) {
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up, down}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    setFixedSize(15, 21);
    up->setGeometry(0, 0, 15, 10);
    down->setGeometry(0, 10, 15, 11);
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(buddy, &QLineEdit::textChanged, this, &TUpDown::BuddyChanged);
    buddy->installEventFilter(this);
    // Writing the buddy's text fires textChanged back into BuddyChanged, which reads the same
    // clamped number, so the two never loop.
    SetPosition(MIN_POSITION);
}

// The value is clamped before the text is rewritten: asking for MAX_POSITION + 5 stores
// MAX_POSITION and the box shows that.
void TUpDown::SetPosition(int value) {
    position = std::clamp(value, MIN_POSITION, MAX_POSITION);
    buddy->setText(formatInteger(position));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys in the box work the spinner, as its arrows do.
    if (watched == buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// At a limit the position stays, but the text is still rewritten, which replaces whatever the user
// had typed with the clamped number.
void TUpDown::Step(int delta) {
    SetPosition(position + delta);
}

// Only the position is clamped; the box keeps the typed text as it stands, so a number beyond
// MAX_POSITION stays visible while Position() returns MAX_POSITION.
void TUpDown::BuddyChanged(const QString& text) {
    // A text that is no number leaves the position where it was.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok)
        position = std::clamp(value, MIN_POSITION, MAX_POSITION);
}

// The callback runs after both groups are stored, so the caller can redraw with the new fonts.
TOptionsForm::TOptionsForm(Settings& settings, std::function<void()> showCurrentDream,
                           QWidget* parent)
    : QDialog(parent), settings(settings), showCurrentDream(std::move(showCurrentDream)) {
    FormCreate();
}

// The static initialiser runs Q_INIT_RESOURCE once per process, however many dialogs are created.
void TOptionsForm::FormCreate() {
    // The pictures live in the gui library's resources; a static library's resources are
    // linked in only when something names them.
    static const bool resourcesReady = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(resourcesReady);

    setObjectName(QStringLiteral("OptionsForm"));
    // "MS Sans Serif" at 8 points.
    SetUpFixedDialog(this, QStringLiteral("Опции"), 386, 224,
                     DesignFont(QStringLiteral("MS Sans Serif"), 11));

    dream.keyPrefix = QStringLiteral("DreamFont");
    dream.sample = new QLabel(this);
    dream.sample->setObjectName(QStringLiteral("DreamExLabel"));
    dream.sample->move(232, 16);
    auto* dreamLabel = new QLabel(QStringLiteral("Dream text"), this);
    dreamLabel->setObjectName(QStringLiteral("DreamLabel"));
    dreamLabel->move(16, 8);
    // CreateGroup needs the sample and key prefix set first: it writes the sample's text and
    // connects handlers that refresh it. Each suffix keeps the object names of the two groups
    // apart.
    CreateGroup(dream, 0, QStringLiteral("1"));
    Bevel(this, QStringLiteral("Bevel1"), 88);

    lucid.keyPrefix = QStringLiteral("LucidFont");
    lucid.sample = new QLabel(this);
    lucid.sample->setObjectName(QStringLiteral("LucidExLabel"));
    lucid.sample->move(232, 112);
    auto* lucidLabel = new QLabel(QStringLiteral("Lucid text"), this);
    lucidLabel->setObjectName(QStringLiteral("LucidLabel"));
    lucidLabel->move(16, 96);
    CreateGroup(lucid, 88, QStringLiteral("2"));
    Bevel(this, QStringLiteral("Bevel2"), 176);

    // The labels are bolded after creation, and adjustSize widens them to fit the bold text.
    for (QLabel* label : {dreamLabel, lucidLabel}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->adjustSize();
    }

    OkButton = DialogButton(this, QStringLiteral("OkButton"), QStringLiteral("OK"), 32);
    OkButton->setDefault(true);
    CancelButton =
        DialogButton(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), 148);
    ApplyButton = DialogButton(this, QStringLiteral("ApplyButton"), QStringLiteral("Apply"), 264);
    connect(OkButton, &QPushButton::clicked, this, &TOptionsForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ApplyButton, &QPushButton::clicked, this, &TOptionsForm::ApplyButtonClick);

    // The tab order runs across both groups, both names and then both sizes, and then the buttons.
    // The style and colour buttons take no focus and are left out.
    setTabOrder(dream.name, lucid.name);
    setTabOrder(lucid.name, dream.size);
    setTabOrder(dream.size, lucid.size);
    setTabOrder(lucid.size, ApplyButton);
    setTabOrder(ApplyButton, OkButton);
    setTabOrder(OkButton, CancelButton);

    // It comes after CreateGroup, because it fills the name boxes that CreateGroup made.
    FillFontNames();
}

// Positions are offsets from top. The handlers capture the group by reference, so the group must
// live as long as the dialog, as the dialog's own dream and lucid groups do.
void TOptionsForm::CreateGroup(FontGroup& group, int top, const QString& suffix) {
    group.sample->setText(QStringLiteral("Text sample"));

    group.name = new QComboBox(this);
    group.name->setObjectName(QStringLiteral("Name") + suffix);
    group.name->setGeometry(16, top + 24, 145, 21);
    group.name->setEditable(true);
    // What is typed is what is stored: no completion, no insertion into the list.
    group.name->setCompleter(nullptr);
    group.name->setInsertPolicy(QComboBox::NoInsert);

    group.size = new QLineEdit(this);
    group.size->setObjectName(QStringLiteral("Size") + suffix);
    group.size->setGeometry(176, top + 24, 25, 21);
    group.upDown = new TUpDown(group.size, this);
    group.upDown->setObjectName(QStringLiteral("UpDown") + suffix);
    group.upDown->move(201, top + 24);

    group.bold = StyleButton(this, QStringLiteral("Bold") + suffix, QStringLiteral(":/bold.xpm"),
                             QStringLiteral("Bold"), 12, top + 52);
    group.italic =
        StyleButton(this, QStringLiteral("Italic") + suffix, QStringLiteral(":/italic.xpm"),
                    QStringLiteral("Italic"), 38, top + 52);
    group.underl =
        StyleButton(this, QStringLiteral("Underl") + suffix, QStringLiteral(":/underline.xpm"),
                    QStringLiteral("Underline"), 64, top + 52);

    group.colorButton = new QToolButton(this);
    group.colorButton->setObjectName(QStringLiteral("ColorButton") + suffix);
    group.colorButton->setGeometry(96, top + 52, 23, 25);
    group.colorButton->setAutoRaise(true);
    group.colorButton->setFocusPolicy(Qt::NoFocus);
    group.colorButton->setIconSize(QSize(COLOR_SQUARE, COLOR_SQUARE));
    // This gives the button an icon and the group a colour before any setting is loaded.
    SetButtonColor(group, 0);

    const auto update = [this, &group] { UpdateSample(group); };
    connect(group.name, &QComboBox::editTextChanged, this, update);
    connect(group.size, &QLineEdit::textChanged, this, update);
    for (QToolButton* style : {group.bold, group.italic, group.underl})
        connect(style, &QToolButton::clicked, this, update);
    connect(group.colorButton, &QToolButton::clicked, this,
            [this, &group] { ColorButtonClick(group); });
}

void TOptionsForm::FillFontNames() {
    // Each list gets its own enumeration, as the platform reports it, sorted without regard
    // to case; it is not refreshed while the program runs.
    for (QComboBox* name : {dream.name, lucid.name}) {
        QStringList families = QFontDatabase::families();
        families.sort(Qt::CaseInsensitive);
        name->addItems(families);
    }
}

// Every open reloads from the settings, so changes left unapplied at the last close are gone.
void TOptionsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // restored from minimised, not opened
    CenterOnScreen(this);
    FormShow();
}

void TOptionsForm::FormShow() {
    // A setting that does not convert stops the loading there: the later controls keep what
    // they showed and the samples are not refreshed, but the dialog opens.
    if (!Guarded([this] {
            LoadGroup(dream);
            LoadGroup(lucid);
        }))
        return;
    UpdateSample(dream);
    UpdateSample(lucid);
}

// setChecked emits no clicked signal, so the style buttons need no blocker. Blocking the size box
// also mutes the spinner's listener; that is harmless, since SetPosition sets the position itself.
void TOptionsForm::LoadGroup(FontGroup& group) {
    // The samples are refreshed once, after every control is loaded.
    const QSignalBlocker nameBlocker(group.name);
    const QSignalBlocker sizeBlocker(group.size);
    const auto value = [&](const char* key) {
        return settings.value(group.keyPrefix + QLatin1String(key));
    };
    group.name->setEditText(value("Name"));
    group.upDown->SetPosition(parseInteger(value("Size")));
    SetButtonColor(group, parseInteger(value("Color")));
    group.bold->setChecked(parseInteger(value("Bold")) != 0);
    group.italic->setChecked(parseInteger(value("Italic")) != 0);
    group.underl->setChecked(parseInteger(value("Underl")) != 0);
}

// The size is written as the box's text, not as the spinner's position. Flags are written as "1"
// or "0", and the colour as its integer value.
void TOptionsForm::StoreGroup(const FontGroup& group) {
    const auto store = [&](const char* key, const QString& text) {
        settings.setValue(group.keyPrefix + QLatin1String(key), text);
    };
    const auto flag = [](const QToolButton* button) {
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    store("Name", group.name->currentText());
    store("Size", group.size->text());
    store("Color", formatInteger(group.color));
    store("Bold", flag(group.bold));
    store("Italic", flag(group.italic));
    store("Underl", flag(group.underl));
}

// The preview follows the controls, not the settings, so it shows unapplied changes at once.
void TOptionsForm::UpdateSample(FontGroup& group) {
    QFont font = group.sample->font(); // other style bits stay as they are
    font.setFamily(group.name->currentText());
    // Size 0 asks for no particular size: the form's own.
    const int points = group.upDown->Position();
    // A position of 0, for example, keeps the dialog's own point size, taken from QFontInfo so
    // that it is the size actually in use.
    if (points > 0)
        font.setPointSize(points);
    else
        font.setPointSizeF(QFontInfo(this->font()).pointSizeF());
    font.setBold(group.bold->isChecked());
    font.setItalic(group.italic->isChecked());
    font.setUnderline(group.underl->isChecked());
    group.sample->setFont(font);
    QPalette palette = group.sample->palette();
    palette.setColor(QPalette::WindowText, ColorFromValue(group.color));
    group.sample->setPalette(palette);
    group.sample->adjustSize();
}

// group.color is the only record of the colour: StoreGroup writes it and UpdateSample reads it.
// The icon is just a COLOR_SQUARE-sided square filled with it.
void TOptionsForm::SetButtonColor(FontGroup& group, std::int32_t value) {
    group.color = value;
    QPixmap square(COLOR_SQUARE, COLOR_SQUARE);
    square.fill(ColorFromValue(value));
    group.colorButton->setIcon(QIcon(square));
}

// A cancelled choice leaves the colour as it was; the preview is refreshed either way.
void TOptionsForm::ColorButtonClick(FontGroup& group) {
    if (const std::optional<QColor> color = ChooseColor(ColorFromValue(group.color), this))
        SetButtonColor(group, ValueFromColor(*color));
    UpdateSample(group);
}

// Both groups are written before the callback, so the redraw sees both.
void TOptionsForm::StoreSettings() {
    StoreGroup(dream);
    StoreGroup(lucid);
    showCurrentDream();
}

void TOptionsForm::ApplyButtonClick() {
    Guarded([this] { StoreSettings(); });
}

// The dialog closes only when Guarded reports that the store went through; otherwise it stays open
// with the user's values.
void TOptionsForm::OkButtonClick() {
    if (Guarded([this] { StoreSettings(); }))
        accept();
}
