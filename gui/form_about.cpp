#include "gui/form_about.h"

#include "gui/design.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

namespace {

constexpr int PANEL_WIDTH = 161;

TAboutBox::UrlOpener& Opener() {
    static TAboutBox::UrlOpener opener;
    return opener;
}

void OpenUrl(const QUrl& url) {
    // What the desktop does with it, or that nothing handles it, is not looked at.
    if (Opener())
        Opener()(url);
    else
        QDesktopServices::openUrl(url);
}

// A line of the panel at the given height, centred across it as the design places them; a
// label is never narrower than its text, whichever font stands in for the design's.
QLabel* PanelLabel(QWidget* panel, const QString& name, const QString& text, int top,
                   int width = 0) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    width = std::max(width, label->sizeHint().width());
    label->setGeometry((PANEL_WIDTH - width) / 2, top, width, 16);
    return label;
}

QLabel* LinkLabel(QWidget* panel, const QString& name, const QString& text, int top) {
    QLabel* label = PanelLabel(panel, name, text, top);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    SetUpFixedDialog(this, QStringLiteral("About"), 179, 150,
                     DesignFont(QStringLiteral("Century Gothic"), 11));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken); // an etched frame
    panel->setGeometry(8, 8, PANEL_WIDTH, 105);

    ProductName =
        PanelLabel(panel, QStringLiteral("ProductName"), QStringLiteral("Somnara ™ 2.0"), 8, 98);
    ProductName->setAutoFillBackground(true);
    QPalette sky = ProductName->palette();
    sky.setColor(QPalette::Window, QColor(166, 202, 240));
    ProductName->setPalette(sky);
    Copyright = PanelLabel(panel, QStringLiteral("Copyright"),
                           QStringLiteral("Copyright © 2026 Somnara"), 32);
    SiteLink =
        LinkLabel(panel, QStringLiteral("SiteLink"), QStringLiteral("https://somnara.example"), 56);
    MailLink =
        LinkLabel(panel, QStringLiteral("MailLink"), QStringLiteral("mail@somnara.example"), 80);
    SiteLink->installEventFilter(this);
    MailLink->installEventFilter(this);

    // Enter anywhere closes through the default button; Escape closes as in every dialog.
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(55, 116, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // restored from minimised, not opened
    CenterOnScreen(this);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    // A click is a left button released over the label it was pressed on.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = static_cast<QLabel*>(watched);
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            if (watched == SiteLink)
                SiteLinkClick();
            if (watched == MailLink)
                MailLinkClick();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::SiteLinkClick() {
    OpenUrl(QUrl(SiteLink->text()));
}

void TAboutBox::MailLinkClick() {
    OpenUrl(QUrl(QStringLiteral("mailto:") + MailLink->text()));
}
