#include "gui/options_dialog.h"

#include "core/convert.h"
#include "core/error.h"
#include "core/settings.h"
#include "gui/color_dialog.h"
#include "gui/colors.h"
#include "gui/design.h"
#include "gui/error_box.h"
#include "gui/object_names.h"
#include "gui/size_edit.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

namespace Names = ObjectName::OptionsDialog;

// The object names of the controls of one font group.
struct FontGroupNames {
    QLatin1StringView caption;
    QLatin1StringView sample;
    QLatin1StringView fontName;
    QLatin1StringView fontSize;
    QLatin1StringView fontSizeSpinner;
    QLatin1StringView bold;
    QLatin1StringView italic;
    QLatin1StringView underline;
    QLatin1StringView colorButton;
};

constexpr FontGroupNames dreamNames{
    .caption = Names::dreamCaption,
    .sample = Names::dreamSample,
    .fontName = Names::dreamFontName,
    .fontSize = Names::dreamFontSize,
    .fontSizeSpinner = Names::dreamFontSizeSpinner,
    .bold = Names::dreamBold,
    .italic = Names::dreamItalic,
    .underline = Names::dreamUnderline,
    .colorButton = Names::dreamColorButton,
};
constexpr FontGroupNames lucidNames{
    .caption = Names::lucidCaption,
    .sample = Names::lucidSample,
    .fontName = Names::lucidFontName,
    .fontSize = Names::lucidFontSize,
    .fontSizeSpinner = Names::lucidFontSizeSpinner,
    .bold = Names::lucidBold,
    .italic = Names::lucidItalic,
    .underline = Names::lucidUnderline,
    .colorButton = Names::lucidColorButton,
};

constexpr int colorSquare = 10; // side of the filled square on a colour button, in pixels

QToolButton* styleButton(QWidget* parent, QLatin1StringView name, const QString& picture,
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

QPushButton* dialogButton(QWidget* parent, QLatin1StringView name, const QString& caption,
                          int left) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, 192, 81, 25);
    return button;
}

void addBevel(QWidget* parent, QLatin1StringView name, int top) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, top, 377, 6);
}

} // namespace

// The controls of one kind of text ("Dream" or "Lucid"): its caption, the face, size, style
// and colour of its font, and a sample of text in that font. They show the settings
// <kind>FontName, ...Size, ...Color, ...Bold, ...Italic and ...Underl.
class OptionsDialog::FontGroup {
public:
    FontGroup(QDialog* dialog, const QString& kind, const QString& caption,
              const FontGroupNames& names, int top, int sampleTop);

    QWidget* fontNameBox() const { return fontName; }
    QWidget* fontSizeBox() const { return fontSize; }

    // Sets every control from the settings, each on its own, and returns the errors of the
    // values that do not convert. Such a value is never written over by store() until its
    // control is changed: a size box shows it as it is stored (and Apply asks for a size), a
    // colour button shows black and a style button shows unset meanwhile.
    QStringList load(Settings& settings);
    // The error of a size box that does not hold a size, naming the box; empty when it does.
    QString sizeError() const;
    // Stores the controls; the size box must hold a size.
    void store(Settings& settings) const;
    void updateSample();

private:
    void setColor(std::int32_t value);
    void chooseColor();

    QDialog* dialog;
    QString caption;
    QString keyPrefix;
    // The settings ("Color", "Bold", ...) that did not convert at the last load and whose
    // controls have not been changed since.
    QStringList unreadKeys;
    QComboBox* fontName;
    SizeEdit* fontSize;
    QToolButton* bold;
    QToolButton* italic;
    QToolButton* underline;
    QToolButton* colorButton;
    std::int32_t color = 0; // 0x00BBGGRR, where the colour dialog starts
    QLabel* sample;
};

OptionsDialog::FontGroup::FontGroup(QDialog* dialog, const QString& kind, const QString& caption,
                                    const FontGroupNames& names, int top, int sampleTop)
    : dialog(dialog), caption(caption), keyPrefix(kind + QStringLiteral("Font")) {
    sample = new QLabel(OptionsDialog::tr("Text sample"), dialog);
    sample->setObjectName(names.sample);
    // On white, as the page shows the text in these colours.
    sample->setAutoFillBackground(true);
    setPaletteColor(sample, QPalette::Window, QColor(Qt::white));
    sample->move(232, sampleTop);

    auto* captionLabel = new QLabel(caption, dialog);
    captionLabel->setObjectName(names.caption);
    captionLabel->move(16, top + 8);
    QFont captionFont = captionLabel->font();
    captionFont.setBold(true);
    captionLabel->setFont(captionFont);
    captionLabel->adjustSize();

    fontName = new QComboBox(dialog);
    fontName->setObjectName(names.fontName);
    fontName->setGeometry(16, top + 24, 145, 21);
    fontName->setEditable(true);
    // What is typed is what is stored: no completion, no insertion into the list.
    fontName->setCompleter(nullptr);
    fontName->setInsertPolicy(QComboBox::NoInsert);

    fontSize = new SizeEdit(names.fontSize, names.fontSizeSpinner, dialog);
    fontSize->move(176, top + 24);

    bold = styleButton(dialog, names.bold, QStringLiteral(":/bold.svg"), OptionsDialog::tr("Bold"),
                       12, top + 52);
    italic = styleButton(dialog, names.italic, QStringLiteral(":/italic.svg"),
                         OptionsDialog::tr("Italic"), 38, top + 52);
    underline = styleButton(dialog, names.underline, QStringLiteral(":/underline.svg"),
                            OptionsDialog::tr("Underline"), 64, top + 52);

    colorButton = new QToolButton(dialog);
    colorButton->setObjectName(names.colorButton);
    colorButton->setGeometry(96, top + 52, 23, 25);
    colorButton->setAutoRaise(true);
    colorButton->setFocusPolicy(Qt::NoFocus);
    colorButton->setIconSize(QSize(colorSquare, colorSquare));
    setColor(0);

    const auto update = [this] { updateSample(); };
    QObject::connect(fontName, &QComboBox::editTextChanged, dialog, update);
    QObject::connect(fontSize, &SizeEdit::textChanged, dialog, update);
    const std::pair<QToolButton*, QLatin1StringView> styles[] = {
        {bold, QLatin1StringView("Bold")},
        {italic, QLatin1StringView("Italic")},
        {underline, QLatin1StringView("Underl")}};
    for (const auto& [style, key] : styles)
        QObject::connect(style, &QToolButton::clicked, dialog, [this, key] {
            unreadKeys.removeAll(key);
            updateSample();
        });
    QObject::connect(colorButton, &QToolButton::clicked, dialog, [this] { chooseColor(); });

    // Each list gets its own enumeration, sorted without regard to case; it is not refreshed
    // while the program runs.
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    fontName->addItems(families);
}

QStringList OptionsDialog::FontGroup::load(Settings& settings) {
    // The sample is refreshed once, after every control is loaded.
    const QSignalBlocker nameBlocker(fontName);
    const QSignalBlocker sizeBlocker(fontSize);
    const auto value = [&](const char* key) {
        return settings.value(keyPrefix + QLatin1String(key));
    };
    QStringList errors;
    const auto number = [&](const char* key) -> std::optional<std::int32_t> {
        try {
            return parseInteger(value(key));
        } catch (const Error& error) {
            errors.append(error.message());
            return std::nullopt;
        }
    };
    // A colour or style that does not convert shows as 0 and is kept as it is stored.
    unreadKeys.clear();
    const auto numberOrKept = [&](const char* key) {
        const std::optional<std::int32_t> read = number(key);
        if (!read)
            unreadKeys.append(QLatin1String(key));
        return read.value_or(0);
    };
    fontName->setEditText(value("Name"));
    // A size that does not convert is shown as stored, so that Apply and OK ask for a size.
    if (const std::optional<std::int32_t> size = number("Size"))
        fontSize->setValue(*size);
    else
        fontSize->setText(value("Size"));
    setColor(numberOrKept("Color"));
    bold->setChecked(numberOrKept("Bold") != 0);
    italic->setChecked(numberOrKept("Italic") != 0);
    underline->setChecked(numberOrKept("Underl") != 0);
    return errors;
}

QString OptionsDialog::FontGroup::sizeError() const {
    if (fontSize->size())
        return QString();
    return OptionsDialog::tr("%1 size: '%2' is not a whole number from 1 to %3")
        .arg(caption, fontSize->text())
        .arg(SizeEdit::maximum);
}

void OptionsDialog::FontGroup::store(Settings& settings) const {
    const auto setValue = [&](const char* key, const QString& text) {
        if (!unreadKeys.contains(QLatin1String(key)))
            settings.setValue(keyPrefix + QLatin1String(key), text);
    };
    const auto flag = [](const QToolButton* button) {
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    setValue("Name", fontName->currentText());
    setValue("Size", formatInteger(fontSize->size().value()));
    setValue("Color", formatInteger(color));
    setValue("Bold", flag(bold));
    setValue("Italic", flag(italic));
    setValue("Underl", flag(underline));
}

void OptionsDialog::FontGroup::updateSample() {
    QFont font = sample->font(); // other style bits stay as they are
    font.setFamily(fontName->currentText());
    // Size 0 asks for no particular size: the dialog's own.
    if (fontSize->value() > 0)
        font.setPointSize(fontSize->value());
    else
        font.setPointSizeF(QFontInfo(dialog->font()).pointSizeF());
    font.setBold(bold->isChecked());
    font.setItalic(italic->isChecked());
    font.setUnderline(underline->isChecked());
    sample->setFont(font);
    QPalette palette = sample->palette();
    palette.setColor(QPalette::WindowText, colorFromValue(color));
    sample->setPalette(palette);
    sample->adjustSize();
}

void OptionsDialog::FontGroup::setColor(std::int32_t value) {
    color = value;
    QPixmap square(colorSquare, colorSquare);
    square.fill(colorFromValue(value));
    colorButton->setIcon(QIcon(square));
}

void OptionsDialog::FontGroup::chooseColor() {
    if (const std::optional<QColor> chosen = ::chooseColor(colorFromValue(color), dialog)) {
        setColor(valueFromColor(*chosen));
        unreadKeys.removeAll(QLatin1String("Color"));
    }
    updateSample(); // also when cancelled
}

OptionsDialog::OptionsDialog(Settings& settings, std::function<void()> showCurrentDream,
                             QWidget* parent)
    : QDialog(parent), settings(settings), showCurrentDream(std::move(showCurrentDream)) {
    // The pictures live in the gui library's resources; a static library's resources are
    // linked in only when something names them.
    static const bool resourcesReady = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(resourcesReady);

    setObjectName(Names::dialog);
    // "MS Sans Serif" at 8 points.
    setUpFixedDialog(this, tr("Опции"), 386, 224, designFont(QStringLiteral("MS Sans Serif"), 11));

    dream = std::make_unique<FontGroup>(this, QStringLiteral("Dream"), tr("Dream text"), dreamNames,
                                        0, 16);
    addBevel(this, Names::betweenFontsBevel, 88);
    lucid = std::make_unique<FontGroup>(this, QStringLiteral("Lucid"), tr("Lucid text"), lucidNames,
                                        88, 112);
    addBevel(this, Names::aboveButtonsBevel, 176);

    QPushButton* okButton = dialogButton(this, Names::okButton, tr("OK"), 32);
    okButton->setDefault(true);
    QPushButton* cancelButton = dialogButton(this, Names::cancelButton, tr("Cancel"), 148);
    QPushButton* applyButton = dialogButton(this, Names::applyButton, tr("Apply"), 264);
    connect(okButton, &QPushButton::clicked, this, &OptionsDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &OptionsDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &OptionsDialog::apply);

    setTabOrder(dream->fontNameBox(), lucid->fontNameBox());
    setTabOrder(lucid->fontNameBox(), dream->fontSizeBox());
    setTabOrder(dream->fontSizeBox(), lucid->fontSizeBox());
    setTabOrder(lucid->fontSizeBox(), applyButton);
    setTabOrder(applyButton, okButton);
    setTabOrder(okButton, cancelButton);
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // restored from minimised, not opened
    centerOnScreen(this);
    loadSettings();
}

void OptionsDialog::loadSettings() {
    // A setting that does not convert is reported, in one box for all of them, and every other
    // setting is shown all the same.
    const QStringList errors = dream->load(settings) + lucid->load(settings);
    dream->updateSample();
    lucid->updateSample();
    if (!errors.isEmpty())
        showError(errors.join(u'\n'));
}

bool OptionsDialog::apply() {
    // Nothing is stored unless both sizes can be: the dialog stays open on the box to mend.
    for (const FontGroup* group : {dream.get(), lucid.get()}) {
        const QString error = group->sizeError();
        if (!error.isEmpty()) {
            showError(error);
            group->fontSizeBox()->setFocus();
            return false;
        }
    }
    return guarded([this] {
        dream->store(settings);
        lucid->store(settings);
        showCurrentDream();
    });
}

void OptionsDialog::accept() {
    if (apply())
        QDialog::accept();
}
