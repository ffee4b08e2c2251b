#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

// The product line, the copyright line and the maker's two links. The links are fixed texts of
// the program: what a label shows is what the desktop is asked to open.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl& url)>;

    explicit TAboutBox(QWidget* parent = nullptr);

    // Replaces the desktop's opener, e.g. by a recorder in tests, so that nothing is launched.
    // An empty opener restores the desktop's.
    static void SetUrlOpener(UrlOpener opener);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SiteLinkClick();
    void MailLinkClick();

    QLabel* ProductName;
    QLabel* Copyright;
    QLabel* SiteLink;
    QLabel* MailLink;
    QPushButton* OKButton;
};
