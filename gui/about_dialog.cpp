#include "gui/about_dialog.h"

#include "gui/colors.h"
#include "gui/design.h"
#include "gui/object_names.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

namespace {

namespace Names = ObjectName::AboutDialog;

constexpr int panelWidth = 161;

AboutDialog::UrlOpener& urlOpener() {
    static AboutDialog::UrlOpener opener;
    return opener;
}

void openUrl(const QUrl& url) {
    // What the desktop does with it, or that nothing handles it, is not looked at.
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

// A line of the panel at the given height, centred across it as the design places them; a
// label is never narrower than its text, whichever font stands in for the design's.
QLabel* panelLabel(QWidget* panel, QLatin1StringView name, const QString& text, int top,
                   int width = 0) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    width = std::max(width, label->sizeHint().width());
    label->setGeometry((panelWidth - width) / 2, top, width, 16);
    return label;
}

QLabel* linkLabel(QWidget* panel, QLatin1StringView name, const QString& text, int top) {
    QLabel* label = panelLabel(panel, name, text, top);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    // Links in the desktop's link colour, which reads on its window colour.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(Names::dialog);
    setUpFixedDialog(this, tr("About"), 179, 150, designFont(QStringLiteral("Century Gothic"), 11));

    auto* panel = new QFrame(this);
    panel->setObjectName(Names::panel);
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken); // an etched frame
    panel->setGeometry(8, 8, panelWidth, 105);

    QLabel* productName =
        panelLabel(panel, Names::productName, QStringLiteral("Somnara ™ 2.0"), 8, 98);
    productName->setAutoFillBackground(true);
    setFixedColors(productName, QPalette::Window, QColor(166, 202, 240), QPalette::WindowText,
                   Qt::black);
    panelLabel(panel, Names::copyright, QStringLiteral("Copyright © 2026 Somnara"), 32);
    siteLink = linkLabel(panel, Names::siteLink, QStringLiteral("https://somnara.example"), 56);
    mailLink = linkLabel(panel, Names::mailLink, QStringLiteral("mail@somnara.example"), 80);
    siteLink->installEventFilter(this);
    mailLink->installEventFilter(this);

    // Enter anywhere closes through the default button; Escape closes as in every dialog.
    auto* okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(Names::okButton);
    okButton->setGeometry(55, 116, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::setUrlOpener(UrlOpener opener) {
    urlOpener() = std::move(opener);
}

void AboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // restored from minimised, not opened
    centerOnScreen(this);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // A click is a left button released over the label it was pressed on.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = static_cast<QLabel*>(watched);
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            if (watched == siteLink)
                openSite();
            if (watched == mailLink)
                writeMail();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::openSite() {
    openUrl(QUrl(siteLink->text()));
}

void AboutDialog::writeMail() {
    openUrl(QUrl(QStringLiteral("mailto:") + mailLink->text()));
}
