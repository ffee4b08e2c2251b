#include "gui/page_view.h"

#include "core/regular_file.h"
#include "core/view_page.h"
#include "gui/colors.h"
#include "gui/object_names.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QTextDocument>

// The view's document. It asks the view for every picture and style sheet it names, never
// looking for a name itself (in the working folder), and keeps what it got by kind and name:
// the document's own store knows names only, so a name given as a style sheet would hand its
// bytes to a picture of the same name, which would then be opened directly.
class PageDocument : public QTextDocument {
public:
    explicit PageDocument(PageView* view) : QTextDocument(view), view(view) {}

    void forgetResources() { resources.clear(); }

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (name.scheme().compare(u"data", Qt::CaseInsensitive) == 0)
            return QTextDocument::loadResource(type, name); // decoded, nothing opened
        const std::pair<int, QUrl> key(type, name);
        const auto found = resources.constFind(key);
        if (found != resources.constEnd())
            return found.value();
        return resources.insert(key, view->loadResource(type, name)).value();
    }

private:
    PageView* view;
    QHash<std::pair<int, QUrl>, QVariant> resources;
};

PageView::PageView(QWidget* parent) : QTextBrowser(parent), pageDocument(new PageDocument(this)) {
    setDocument(pageDocument);
    setObjectName(ObjectName::MainWindow::pageView);
    // The page is the user's own HTML: it is shown, never followed anywhere.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // A browser's colours where the page sets none: links take the desktop's link colour
    // otherwise, which is light on a dark desktop.
    setFixedColors(this, QPalette::Base, Qt::white, QPalette::Text, Qt::black);
    pageDocument->setDefaultStyleSheet(QStringLiteral("a { color: #0000ee; }"));
}

void PageView::showPage(const QString& page) {
    const ViewPage shown = viewPage(page);
    pageDocument->forgetResources();
    setWordWrapMode(shown.longUnbrokenRun ? QTextOption::WrapAnywhere
                                          : QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (!shown.cut) {
        setHtml(shown.html);
        return;
    }
    // Said under a page that is too long for the view, in the view's own words.
    setHtml(shown.html + QStringLiteral("<p style=\"color: #808080; font-style: italic;\">%1</p>")
                             .arg(tr("The text goes on beyond what this view shows; the Edit "
                                     "tab shows it whole.")
                                      .toHtmlEscaped()));
}

QVariant PageView::loadResource(int type, const QUrl& name) {
    // The document decodes data: addresses itself: they hold what they show.
    if (name.scheme().compare(u"data", Qt::CaseInsensitive) == 0)
        return QVariant();
    const QString path = localPath(name);
    if (type == QTextDocument::ImageResource) {
        // Decoded here: given bytes that decode to nothing, the picture handler would open the
        // name itself, relative to the working folder.
        std::optional<QByteArray> bytes;
        if (!path.isEmpty())
            bytes = readRegularFile(path, pictureSizeLimit);
        QImage picture;
        if (bytes)
            picture.loadFromData(*bytes);
        if (picture.isNull()) {
            picture = QImage(1, 1, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
        }
        return picture;
    }
    std::optional<QByteArray> bytes;
    if (type == QTextDocument::StyleSheetResource && !path.isEmpty())
        bytes = readRegularFile(path, styleSheetSizeLimit);
    return bytes.value_or(QByteArray());
}

QString PageView::localPath(const QUrl& name) const {
    if (name.isLocalFile())
        return name.toLocalFile();
    if (!name.scheme().isEmpty() || !name.host().isEmpty())
        return QString(); // the network, or a scheme of another program
    const QString path = name.path();
    if (QDir::isAbsolutePath(path))
        return path;
    for (const QString& folder : searchPaths()) {
        const QString candidate = QDir(folder).filePath(path);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}
