#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;

// The product line, the copyright line and the maker's two links. The links are fixed texts of
// the program: what a label shows is what the desktop is asked to open.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl& url)>;

    explicit AboutDialog(QWidget* parent = nullptr);

    // Replaces the desktop's opener, e.g. by a recorder in tests, so that nothing is launched.
    // An empty opener restores the desktop's.
    static void setUrlOpener(UrlOpener opener);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openSite();
    void writeMail();

    QLabel* siteLink;
    QLabel* mailLink;
};
