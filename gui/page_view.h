#pragma once

#include <QTextBrowser>

class PageDocument;

// The pane's rendered page: shown as a browser shows a page that sets no background, in black on
// white whatever the desktop's colours, and laid out quickly however long the text. Pictures
// and style sheets that the page names are read only from regular files of a bounded size, in
// the search paths or at absolute local paths; nothing comes from the network, and a name that
// points at a device, a FIFO or a folder shows nothing, without waiting.
class PageView : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr qint64 pictureSizeLimit = 32 * 1024 * 1024;
    static constexpr qint64 styleSheetSizeLimit = 1024 * 1024;

    explicit PageView(QWidget* parent);

    // Shows the page as viewPage prepares it: a page cut short ends with a note saying so, and
    // one with a long run of characters without white space wraps anywhere. The pictures and
    // style sheets it names are read anew.
    void showPage(const QString& page);

    // A picture is always an image, an empty one where the name is refused or holds no
    // picture; a style sheet is its bytes, none where the name is refused. A data: address is
    // left to the document, which decodes it.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString localPath(const QUrl& name) const;

    PageDocument* pageDocument;
};
