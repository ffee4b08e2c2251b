/*
 * Drives the Options, Lists and About dialogs through their named controls with simulated clicks
 * and keys, then checks what they show and what the store writes to ini.txt, data.xml and
 * text.htm. init prepares the test folder and makes any warning fail the test. It also routes link
 * opening and colour choosing to lambdas that record each request, with the chooser answering with
 * chosenColor. The options tests open the dialog through openOptions, whose page callback counts
 * pagesShown and writes DB/text.htm, and they call endRun before reading ini.txt so that the store
 * has written it. The helpers at the top turn a control's state into the text Apply stores, so
 * settings can be compared as strings.
 */
#include "core/convert.h"
#include "core/dream_store.h"
#include "core/page.h"
#include "core/settings.h"
#include "gui/about_dialog.h"
#include "gui/color_dialog.h"
#include "gui/lists_dialog.h"
#include "gui/object_names.h"
#include "gui/options_dialog.h"
#include "tests/core/settings_fixture.h"
#include "window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QXmlStreamReader>
#include <memory>

namespace {

namespace About = ObjectName::AboutDialog;
namespace Lists = ObjectName::ListsDialog;
namespace Options = ObjectName::OptionsDialog;

using StringMap = QMap<QString, QString>;

// The twelve font settings in the order in which the dialog loads and stores them.
const QStringList fontKeys = {"DreamFontName", "DreamFontSize",   "DreamFontColor",
                              "DreamFontBold", "DreamFontItalic", "DreamFontUnderl",
                              "LucidFontName", "LucidFontSize",   "LucidFontColor",
                              "LucidFontBold", "LucidFontItalic", "LucidFontUnderl"};
// What the dialog shows for them with the default settings, in the form in which Apply stores
// them (the colours as decimal numbers).
const QStringList defaultControls = {"Lucida Console", "10", "0",        "0", "0", "0",
                                     "Sylfaen",        "12", "16711680", "0", "0", "0"};
// The controls that show them.
const QStringList fontControls = {
    Options::dreamFontName, Options::dreamFontSize, Options::dreamColorButton,
    Options::dreamBold,     Options::dreamItalic,   Options::dreamUnderline,
    Options::lucidFontName, Options::lucidFontSize, Options::lucidColorButton,
    Options::lucidBold,     Options::lucidItalic,   Options::lucidUnderline};

// Finds a named control of type T under the dialog. A missing name ends the whole run through
// qFatal rather than returning null, because every caller dereferences the result at once.
template <typename T> T* child(QWidget& dialog, const QString& name) {
    T* found = dialog.findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// The colour value 0x00BBGGRR of the square a colour button shows.
std::int32_t buttonColor(QToolButton* button) {
    // Draws the icon at the button's own icon size and takes the pixel at (2, 2) as the colour of
    // the square.
    const QColor color = button->icon().pixmap(button->iconSize()).toImage().pixelColor(2, 2);
    // Packs the channels as 0x00BBGGRR. For example, QColor(1, 2, 3) gives 1 | 2 << 8 | 3 << 16 =
    // 197121, the number the tests expect after choosing that colour, and QColor(0, 128, 255)
    // gives 0xFF8000.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// The state of the control of one setting, written as Apply would store it.
QString controlText(QWidget& dialog, const QString& key) {
    // fontKeys and fontControls are parallel lists, so the key's index in the first one picks its
    // control in the second.
    const QString control = fontControls[fontKeys.indexOf(key)];
    // "DreamFontName".mid(9) is "Name". "DreamFontUnderl" gives "Underl", which falls through to
    // the flag branch together with Bold and Italic.
    const QString item = key.mid(9); // after "DreamFont" / "LucidFont"
    if (item == u"Name")
        return child<QComboBox>(dialog, control)->currentText();
    if (item == u"Size")
        return child<QLineEdit>(dialog, control)->text();
    // The colour is written in decimal, as Apply stores it. The default lucid blue, 0xFF0000 in
    // this packing, reads as "16711680".
    if (item == u"Color")
        return formatInteger(buttonColor(child<QToolButton>(dialog, control)));
    // Every item other than Name, Size and Color is a style toggle, stored as "1" when checked and
    // "0" otherwise.
    return child<QToolButton>(dialog, control)->isChecked() ? "1" : "0";
}

// Replaces the whole text of an edit as a user would: Ctrl+A selects everything, and the next keys
// overwrite the selection.
void replaceText(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // keyClicks with an empty string sends no key at all and would leave the old text, so an empty
    // target is typed as Backspace on the selection.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Looks among the tool buttons inside the named spinner for the one with the given arrow. If there
// is none, qFatal ends the run, so the function never falls off its end.
QToolButton* arrow(QWidget& dialog, const QString& sizeEdit, Qt::ArrowType type) {
    for (QToolButton* button : child<QWidget>(dialog, sizeEdit)->findChildren<QToolButton*>())
        if (button->arrowType() == type)
            return button;
    qFatal("no arrow");
}

// A journal with the given place and position lists and one record that uses the last entry of
// each.
QByteArray journal(const QStringList& places, const QStringList& positions) {
    QString xml = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<Contents>"
                  "<Clocks><clock>night</clock></Clocks><Types><type>dream</type></Types><Places>";
    for (const QString& place : places)
        xml += "<place>" + place + "</place>";
    xml += "</Places><Positions>";
    for (const QString& position : positions)
        xml += "<position>" + position + "</position>";
    // The one record points at the last index of each list. For places {"home", "", "work"} it
    // uses place 2, that is "work".
    xml += QString("</Positions><Dreams><Dream><dt>38000</dt><clock>0</clock><subject>s</subject>"
                   "<type>0</type><place>%1</place><position>%2</position><clarity>0</clarity>"
                   "<duration>0</duration></Dream></Dreams></Contents>")
               .arg(places.size() - 1)
               .arg(positions.size() - 1);
    return xml.toLatin1();
}

// The items' texts in row order, which are the non-blank entries as the dialog shows them.
QStringList texts(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// Returns -1 when nothing is selected; otherwise the row of the first selected item.
int selectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// Types a name into the Lists dialog's edit box, as the user does: a click, then the keys.
void typeName(QWidget& dialog, const QString& name) {
    auto* edit = child<QLineEdit>(dialog, Lists::nameEdit);
    // The click moves the focus off the list, so a later button must still act on the list that
    // was entered last.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, name);
}

// The names of one list ("Places", "Positions") as the saved data.xml holds them.
QStringList savedNames(const QString& listTag) {
    // Walks the saved document token by token. inList is set at the start tag named listTag and
    // cleared at its end tag, and every start element between them is one name.
    QXmlStreamReader xml(readFile("DB/data.xml"));
    QStringList names;
    bool inList = false;
    // Stops at the end of the document or at the first token the reader cannot parse.
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::Invalid) {
        // readElementText reads up to the entry's own end tag, so an empty entry gives "" and the
        // entries' end tags never reach the name test below. An entry's tag, such as "place",
        // never equals the list's tag, "Places".
        if (xml.isStartElement() && inList)
            names.append(xml.readElementText());
        else if (xml.name() == listTag)
            inList = xml.isStartElement();
    }
    // The parse error becomes one more name, so the comparison that follows fails and shows the
    // message.
    if (xml.hasError())
        names.append("unreadable: " + xml.errorString());
    return names;
}

void clickRow(QListWidget* list, int row) {
    // visualItemRect is in viewport coordinates, which is why the click goes to the viewport and
    // not to the list itself.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

// Data-driven slots are paired with their _data functions by QtTest's naming. The fields keep what
// the recording lambdas received, together with the store and the dialog under test.
class TestDialogs : public FolderFixture {
    Q_OBJECT

private slots:
    // QtTest calls init before, and cleanup after, every test function and every data row.
    void init();
    void cleanup();

    void optionsLoadsSettings();
    void optionsStoresOnApplyAndOk_data();
    void optionsStoresOnApplyAndOk();
    void optionsUnreadableSettingKept_data();
    void optionsUnreadableSettingKept();
    void optionsRefusesSizeThatIsNoSize_data();
    void optionsRefusesSizeThatIsNoSize();
    void optionsSampleFollowsControls();
    void optionsTabOrder();

    void listsShowNamedEntries_data();
    void listsShowNamedEntries();
    void listsEditStore_data();
    void listsEditStore();
    void listsReopenRebuilds();

    void aboutContents();
    void aboutLinks_data();
    void aboutLinks();
    void aboutKeys_data();
    void aboutKeys();

private:
    // The dialog on a store in the test's folder; showCurrentDream writes the page as the main
    // window does.
    void openOptions();
    // Destroys the dialog and the store, which writes ini.txt.
    void endRun();

    // The URLs the About dialog asked to open, in order.
    QList<QUrl> openedUrls;
    // The colour each opening of the colour chooser started from.
    QList<QColor> chooserStarts;
    // The chooser's answer. Empty stands for a cancelled chooser, which leaves the colour as it
    // was.
    std::optional<QColor> chosenColor;

    // Both objects are owned here. The dialog reads the store's settings and its callback reads
    // dreams, so options is always reset before dreams.
    std::unique_ptr<DreamStore> dreams;
    std::unique_ptr<OptionsDialog> options;
    // How many times the options dialog's page callback has run, 0 or 1 in these tests.
    int pagesShown = 0;
};

// The same test object runs every function, so the records left by the previous test are cleared
// here.
void TestDialogs::init() {
    setUp();
    openedUrls.clear();
    chooserStarts.clear();
    chosenColor.reset();
    pagesShown = 0;
    // A warning means a control was handed something it could not take.
    QTest::failOnWarning(QRegularExpression(".*"));
    // The opener and the chooser are set for the whole program, so cleanup sets both back to
    // nullptr.
    AboutDialog::setUrlOpener([this](const QUrl& url) { openedUrls.append(url); });
    // The parent widget is ignored. The initial colour is recorded, and chosenColor is returned as
    // the user's choice.
    setColorChooser([this](QColor initial, QWidget*) {
        chooserStarts.append(initial);
        return chosenColor;
    });
}

void TestDialogs::cleanup() {
    // The dialog goes first because it uses the store's settings. The store then writes its files
    // before tearDown.
    options.reset();
    dreams.reset();
    AboutDialog::setUrlOpener(nullptr);
    setColorChooser(nullptr);
    tearDown();
    // A test that expects an error box checks and clears the messages itself.
    QCOMPARE(errors, QStringList());
}

void TestDialogs::openOptions() {
    dreams = std::make_unique<DreamStore>(QDir::currentPath() + "/DB");
    // The callback reads dreams only when it runs, so the page it writes reflects the settings as
    // they are at that moment. If the settings were stored before the callback, the page shows
    // them.
    options = std::make_unique<OptionsDialog>(dreams->settings(), [this] {
        ++pagesShown;
        writePage("DB/text.htm", dreamPage(dreams->settings(), "I flew"));
    });
    options->show();
    QVERIFY(QTest::qWaitForWindowExposed(options.get()));
}

void TestDialogs::endRun() {
    // Same order as in cleanup. Destroying the store writes ini.txt, which the tests read
    // afterwards.
    options.reset();
    dreams.reset();
}

void TestDialogs::optionsLoadsSettings() {
    openOptions();
    OptionsDialog& dialog = *options;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Опции"));
    // The size is exact, so any change to the layout shows up here.
    QCOMPARE(dialog.size(), QSize(386, 224));
    // Each control against its default. LucidFontColor, for example, must read "16711680", the
    // lucid blue in 0x00BBGGRR.
    for (int k = 0; k < fontKeys.size(); ++k)
        QCOMPARE(controlText(dialog, fontKeys[k]), defaultControls[k]);

    const struct {
        QLatin1StringView label;
        const char* family;
        int points;
        QColor color;
    } samples[] = {{Options::dreamSample, "Lucida Console", 10, Qt::black},
                   {Options::lucidSample, "Sylfaen", 12, Qt::blue}};
    for (const auto& sample : samples) {
        auto* label = child<QLabel>(dialog, sample.label);
        QCOMPARE(label->text(), QStringLiteral("Text sample"));
        QCOMPARE(label->font().family(), QString(sample.family));
        QCOMPARE(label->font().pointSize(), sample.points);
        QVERIFY(!label->font().bold() && !label->font().italic() && !label->font().underline());
        QCOMPARE(label->palette().color(QPalette::WindowText), sample.color);
    }

    // Both lists hold every typeface, sorted without regard to case.
    QStringList families = QFontDatabase::families();
    // The combo boxes must hold exactly the database's families in this order, with none added or
    // dropped.
    families.sort(Qt::CaseInsensitive);
    QVERIFY(!families.isEmpty());
    for (QLatin1StringView name : {Options::dreamFontName, Options::lucidFontName}) {
        auto* combo = child<QComboBox>(dialog, name);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        QCOMPARE(items, families);
    }
    // The style pictures come from the resources.
    for (QLatin1StringView name :
         {Options::dreamBold, Options::dreamItalic, Options::dreamUnderline, Options::lucidBold,
          Options::lucidItalic, Options::lucidUnderline})
        QVERIFY(!child<QToolButton>(dialog, name)->icon().pixmap(20, 20).isNull());
    QCOMPARE(child<QToolButton>(dialog, Options::lucidUnderline)->toolTip(),
             QStringLiteral("Underline"));
}

void TestDialogs::optionsStoresOnApplyAndOk_data() {
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("stillOpen");

    // Each row lists the buttons pressed in turn, whether the settings are stored (and the page
    // written once), and whether the dialog stays open.
    QTest::newRow("Apply") << QStringList{Options::applyButton} << true << true;
    QTest::newRow("OK") << QStringList{Options::okButton} << true << false;
    QTest::newRow("Cancel") << QStringList{Options::cancelButton} << false << false;
    // "close" is no object name: the test turns it into dialog.close(), as the title bar's close
    // box does.
    QTest::newRow("close box") << QStringList{"close"} << false << false;
    // Cancel after Apply closes the dialog but keeps what Apply stored.
    QTest::newRow("Apply, then Cancel")
        << QStringList{Options::applyButton, Options::cancelButton} << true << false;
}

void TestDialogs::optionsStoresOnApplyAndOk() {
    QFETCH(QStringList, buttons);
    QFETCH(bool, stored);
    QFETCH(bool, stillOpen);

    // A stored flag of 2 counts as set and is stored back as 1.
    writeFile("DB/ini.txt", "DreamFontItalic 2\r\n");
    openOptions();
    OptionsDialog& dialog = *options;
    // The stored 2 shows as a checked Italic button.
    QVERIFY(child<QToolButton>(dialog, Options::dreamItalic)->isChecked());

    replaceText(child<QComboBox>(dialog, Options::dreamFontName)->lineEdit(), "My Font");
    replaceText(child<QLineEdit>(dialog, Options::dreamFontSize), "14");
    QTest::mouseClick(child<QToolButton>(dialog, Options::dreamBold), Qt::LeftButton);
    // Set before the colour button is clicked, so the chooser answers with (1, 2, 3).
    chosenColor = QColor(1, 2, 3);
    QTest::mouseClick(child<QToolButton>(dialog, Options::dreamColorButton), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(dialog, Options::lucidUnderline), Qt::LeftButton);

    for (const QString& button : buttons) {
        if (button == u"close")
            dialog.close();
        else
            QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
    }
    // The page is written once exactly when the settings were stored, and never by Cancel or the
    // close box.
    QCOMPARE(pagesShown, stored ? 1 : 0);
    QCOMPARE(dialog.isVisible(), stillOpen);
    // Only OK ends with Accepted. Cancel, the close box, and Apply followed by Cancel all end with
    // Rejected.
    if (!stillOpen)
        QCOMPARE(dialog.result(),
                 int(buttons.last() == Options::okButton ? QDialog::Accepted : QDialog::Rejected));

    // The next opening shows what is stored; what was not applied is forgotten.
    dialog.hide();
    dialog.show();
    // "197121" is (1, 2, 3) packed as 0x00BBGGRR.
    QCOMPARE(controlText(dialog, "DreamFontName"), QString(stored ? "My Font" : "Lucida Console"));
    QCOMPARE(controlText(dialog, "DreamFontColor"), QString(stored ? "197121" : "0"));
    QCOMPARE(controlText(dialog, "LucidFontUnderl"), QString(stored ? "1" : "0"));

    // Ends the run first because ini.txt is written only when the store is destroyed.
    endRun();
    // The lines are sorted by key, with Language among them. Italic comes back as 1 from the
    // stored 2, and the untouched Lucid values keep their defaults.
    const QByteArray storedIni = "DreamFontBold 1\r\n"
                                 "DreamFontColor 197121\r\n"
                                 "DreamFontItalic 1\r\n"
                                 "DreamFontName My Font\r\n"
                                 "DreamFontSize 14\r\n"
                                 "DreamFontUnderl 0\r\n"
                                 "Language E\r\n"
                                 "LucidFontBold 0\r\n"
                                 "LucidFontColor 16711680\r\n"
                                 "LucidFontItalic 0\r\n"
                                 "LucidFontName Sylfaen\r\n"
                                 "LucidFontSize 12\r\n"
                                 "LucidFontUnderl 1\r\n";
    // Without storing, the file keeps the 2 as it was read, rather than rewriting it as 1.
    const QByteArray untouchedIni =
        defaultSettingsWith({{"DreamFontItalic 0", "DreamFontItalic 2"}});
    QCOMPARE(readFile("DB/ini.txt"), stored ? storedIni : untouchedIni);

    // The page was written after the settings were stored.
    const QByteArray page = "<STYLE TYPE=\"text/css\">\r\nbody {\r\n"
                            "font-family: My Font;\r\nfont-size: 14pt;\r\ncolor: #010203;\r\n"
                            "font-weight: bold;\r\nfont-style: italic;\r\n}\r\n.lucid {\r\n"
                            "font-family: Sylfaen;\r\nfont-size: 12pt;\r\ncolor: #0000ff;\r\n"
                            "text-decoration: underline;\r\n}\r\n</STYLE>\r\n<body>\r\n"
                            "I flew</body>";
    // No callback ran, so text.htm is expected empty.
    QCOMPARE(readFile("DB/text.htm"), stored ? page : QByteArray());
}

void TestDialogs::optionsUnreadableSettingKept_data() {
    QTest::addColumn<StringMap>("unreadable"); // setting -> what ini.txt holds
    // Whether the user then changes the control of the first unreadable setting: a size is
    // typed, a style clicked, a colour chosen.
    QTest::addColumn<bool>("changed");

    // Each row maps the unreadable settings to what ini.txt holds for them, and says whether the
    // first one's control is then changed.
    QTest::newRow("dream size in letters") << StringMap{{"DreamFontSize", "abc"}} << false;
    QTest::newRow("dream size in letters, typed over")
        << StringMap{{"DreamFontSize", "abc"}} << true;
    QTest::newRow("empty lucid size") << StringMap{{"LucidFontSize", ""}} << true;
    QTest::newRow("dream flag of blanks") << StringMap{{"DreamFontBold", "  "}} << false;
    QTest::newRow("dream flag clicked") << StringMap{{"DreamFontBold", "  "}} << true;
    QTest::newRow("lucid colour in words") << StringMap{{"LucidFontColor", "blue"}} << false;
    QTest::newRow("lucid colour chosen") << StringMap{{"LucidFontColor", "blue"}} << true;
    // QMap orders its keys, so the first unreadable setting here is DreamFontItalic, the one the
    // test would change.
    QTest::newRow("two flags") << StringMap{{"LucidFontUnderl", "1x"}, {"DreamFontItalic", "no"}}
                               << false;
}

// A setting that cannot be read is reported once, every other one is shown, and OK writes over
// it only when the user changed its control. The thirteen lines of ini.txt stay.
void TestDialogs::optionsUnreadableSettingKept() {
    QFETCH(StringMap, unreadable);
    QFETCH(bool, changed);

    // Every font setting differs from its default, and some cannot be read.
    const QStringList stored = {"DejaVu Serif", "20", "255",   "1", "1", "1",
                                "Webdings",     "30", "65280", "1", "1", "0"};
    // Language comes first, then the twelve font lines, each taking its unreadable text where the
    // row gives one and its value from stored otherwise.
    QByteArray ini = "Language E\r\n";
    for (int k = 0; k < fontKeys.size(); ++k)
        ini += (fontKeys[k] + ' ' + unreadable.value(fontKeys[k], stored[k]) + "\r\n").toLatin1();
    writeFile("DB/ini.txt", ini);
    openOptions();
    OptionsDialog& dialog = *options;

    QStringList messages;
    // The messages follow fontKeys' order and are joined into one error, so the user sees a single
    // report.
    for (int k = 0; k < fontKeys.size(); ++k)
        if (unreadable.contains(fontKeys[k]))
            messages.append(
                QString("'%1' is not a valid integer value").arg(unreadable.value(fontKeys[k])));
    QCOMPARE(errors, QStringList{messages.join('\n')});
    errors.clear();
    QVERIFY(dialog.isVisible());
    // A size shows as stored; a colour or a style shows as 0.
    for (int k = 0; k < fontKeys.size(); ++k)
        QCOMPARE(controlText(dialog, fontKeys[k]), !unreadable.contains(fontKeys[k]) ? stored[k]
                                                   : fontKeys[k].endsWith("Size")
                                                       ? unreadable.value(fontKeys[k])
                                                       : QString("0"));
    // The families come from the readable settings even when other settings fail.
    QCOMPARE(child<QLabel>(dialog, Options::dreamSample)->font().family(), "DejaVu Serif");
    QCOMPARE(child<QLabel>(dialog, Options::lucidSample)->font().family(), "Webdings");
    // The stored 65280 is 0x00FF00 in 0x00BBGGRR, which is green. An unreadable colour shows as 0,
    // which is black.
    QCOMPARE(child<QLabel>(dialog, Options::lucidSample)->palette().color(QPalette::WindowText),
             unreadable.contains("LucidFontColor") ? QColor(Qt::black) : QColor(Qt::green));

    // The lowest key of the map, which the change below targets.
    const QString first = unreadable.firstKey();
    const QString control = fontControls[fontKeys.indexOf(first)];
    QString written; // what the changed control stores
    // The change depends on the kind of setting: typing a size, choosing a colour, or clicking a
    // style toggle.
    if (changed && first.endsWith("Size")) {
        replaceText(child<QLineEdit>(dialog, control), "40");
        written = "40";
    } else if (changed && first.endsWith("Color")) {
        chosenColor = QColor(1, 2, 3);
        QTest::mouseClick(child<QToolButton>(dialog, control), Qt::LeftButton);
        // (1, 2, 3) packs to 197121.
        written = "197121";
    } else if (changed) {
        QTest::mouseClick(child<QToolButton>(dialog, control), Qt::LeftButton);
        written = "1";
    }
    QTest::mouseClick(child<QPushButton>(dialog, Options::okButton), Qt::LeftButton);
    // Only the "dream size in letters" row reaches this branch. Its box still holds "abc", so OK
    // is refused before anything is stored.
    if (first.endsWith("Size") && !changed) {
        // A size box that holds no size stores nothing.
        QCOMPARE(errors, QStringList{"Dream text size: 'abc' is not a whole number from 1 to 100"});
        errors.clear();
        QVERIFY(dialog.isVisible());
        QCOMPARE(pagesShown, 0);
    } else if (unreadable.contains("LucidFontColor") && !changed) {
        // The settings are stored, but the page cannot be written with that colour: said so,
        // and the dialog stays open.
        QCOMPARE(errors, QStringList{"'blue' is not a valid integer value"});
        errors.clear();
        QVERIFY(dialog.isVisible());
        QCOMPARE(pagesShown, 1);
    } else {
        // Every other row is accepted: the dialog closes and the page is written once.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(pagesShown, 1);
    }

    endRun();
    // QMap's key order gives the file's alphabetic line order, with Language between the Dream and
    // the Lucid keys.
    StringMap expected{{"Language", "E"}};
    for (int k = 0; k < fontKeys.size(); ++k)
        expected[fontKeys[k]] = unreadable.value(fontKeys[k], stored[k]);
    // Only the changed control replaces its unreadable text; every other unreadable setting is
    // written back as it was read.
    if (changed)
        expected[first] = written;
    QByteArray file;
    for (auto line = expected.cbegin(); line != expected.cend(); ++line)
        file += (line.key() + ' ' + line.value() + "\r\n").toLatin1();
    QCOMPARE(readFile("DB/ini.txt"), file);
}

void TestDialogs::optionsRefusesSizeThatIsNoSize_data() {
    QTest::addColumn<QString>("sizeBox");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    // Each row names the size box, what is typed into it, the button pressed, and the expected
    // error, where empty means the size is accepted.
    QTest::addColumn<QString>("error"); // empty: stored

    const QString apply = Options::applyButton;
    const QString ok = Options::okButton;
    const QString dream = Options::dreamFontSize;
    const QString lucid = Options::lucidFontSize;
    QTest::newRow("letters, OK") << dream << "abc" << ok
                                 << "Dream text size: 'abc' is not a whole number from 1 to 100";
    QTest::newRow("empty, Apply") << dream << "" << apply
                                  << "Dream text size: '' is not a whole number from 1 to 100";
    QTest::newRow("0") << lucid << "0" << ok
                       << "Lucid text size: '0' is not a whole number from 1 to 100";
    QTest::newRow("101") << lucid << "101" << apply
                         << "Lucid text size: '101' is not a whole number from 1 to 100";
    // A sign, a trailing blank, a fraction and a $ prefix are each refused, even where a number
    // could be read from them.
    QTest::newRow("sign") << dream << "+12" << ok
                          << "Dream text size: '+12' is not a whole number from 1 to 100";
    QTest::newRow("blank") << dream << "12 " << ok
                           << "Dream text size: '12 ' is not a whole number from 1 to 100";
    QTest::newRow("fraction") << lucid << "1.5" << ok
                              << "Lucid text size: '1.5' is not a whole number from 1 to 100";
    QTest::newRow("hexadecimal") << lucid << "$10" << ok
                                 << "Lucid text size: '$10' is not a whole number from 1 to 100";
    QTest::newRow("1") << dream << "1" << ok << "";
    QTest::newRow("100") << lucid << "100" << apply << "";
    // "014" is accepted and stored as 14, as the expectation below computes with toInt.
    QTest::newRow("leading zero") << dream << "014" << ok << "";
}

// A size box that holds no size from 1 to 100 stops Apply and OK: the box is named, the dialog
// stays open with the focus in that box, and nothing is stored, not even the other changes.
void TestDialogs::optionsRefusesSizeThatIsNoSize() {
    QFETCH(QString, sizeBox);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, error);

    openOptions();
    OptionsDialog& dialog = *options;
    // A second change that must not be stored when the size is refused.
    QTest::mouseClick(child<QToolButton>(dialog, Options::dreamBold), Qt::LeftButton);
    auto* size = child<QLineEdit>(dialog, sizeBox);
    replaceText(size, typed);
    // The focus is placed on the button first, so the focus check below shows that the refusal
    // moved it back to the size box.
    child<QPushButton>(dialog, button)->setFocus();
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);

    const bool refused = !error.isEmpty();
    QCOMPARE(errors, refused ? QStringList{error} : QStringList());
    errors.clear();
    QCOMPARE(pagesShown, refused ? 0 : 1);
    // Apply keeps the dialog open even on success, while a refusal keeps it open for either
    // button.
    QCOMPARE(dialog.isVisible(), refused || button == Options::applyButton);
    if (refused)
        QCOMPARE(QApplication::focusWidget(), size);
    QCOMPARE(size->text(), typed);

    endRun();
    const QByteArray key = sizeBox == Options::dreamFontSize ? "DreamFontSize " : "LucidFontSize ";
    const QByteArray before = key + (sizeBox == Options::dreamFontSize ? "10" : "12");
    // typed.toInt() normalises the text: "014" becomes "LucidFontSize 14" or "DreamFontSize 14".
    const QByteArray after = key + QByteArray::number(typed.toInt());
    // On acceptance the default file gains Bold, has its hexadecimal colour line rewritten in
    // decimal, and takes the new size. On refusal it stays byte for byte as it was.
    QCOMPARE(readFile("DB/ini.txt"),
             refused
                 ? defaultSettingsFile
                 : defaultSettingsWith({{"DreamFontBold 0", "DreamFontBold 1"},
                                        {"LucidFontColor 0x00ff0000", "LucidFontColor 16711680"},
                                        {before, after}}));
}

void TestDialogs::optionsSampleFollowsControls() {
    openOptions();
    OptionsDialog& dialog = *options;
    auto* sample = child<QLabel>(dialog, Options::dreamSample);
    auto* size = child<QLineEdit>(dialog, Options::dreamFontSize);

    replaceText(size, "14");
    QCOMPARE(sample->font().pointSize(), 14);
    // The up arrow adds one, so 14 becomes 15, and the sample follows it.
    QTest::mouseClick(arrow(dialog, Options::dreamFontSizeSpinner, Qt::UpArrow), Qt::LeftButton);
    QCOMPARE(size->text(), QStringLiteral("15"));
    QCOMPARE(sample->font().pointSize(), 15);
    // The spinner stops at its ends.
    replaceText(size, "100");
    QTest::mouseClick(arrow(dialog, Options::dreamFontSizeSpinner, Qt::UpArrow), Qt::LeftButton);
    QCOMPARE(size->text(), QStringLiteral("100"));
    // 0 lies outside the 1 to 100 that Apply accepts, yet the down arrow leaves it as it is rather
    // than raising it.
    replaceText(size, "0");
    QTest::mouseClick(arrow(dialog, Options::dreamFontSizeSpinner, Qt::DownArrow), Qt::LeftButton);
    QCOMPARE(size->text(), QStringLiteral("0"));

    // A name that is not in the list is taken as typed.
    replaceText(child<QComboBox>(dialog, Options::dreamFontName)->lineEdit(), "No Such Font");
    QCOMPARE(sample->font().family(), QStringLiteral("No Such Font"));

    // Each style button is a toggle of its own.
    auto* bold = child<QToolButton>(dialog, Options::dreamBold);
    QTest::mouseClick(bold, Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(dialog, Options::dreamItalic), Qt::LeftButton);
    QVERIFY(sample->font().bold() && sample->font().italic() && !sample->font().underline());
    QTest::mouseClick(bold, Qt::LeftButton);
    QVERIFY(!sample->font().bold() && sample->font().italic());
    QVERIFY(!child<QLabel>(dialog, Options::lucidSample)->font().italic());

    // A cancelled colour dialog changes nothing; a confirmed one colours button and sample.
    auto* colorButton = child<QToolButton>(dialog, Options::lucidColorButton);
    // chosenColor is still empty here, so this opening counts as cancelled.
    QTest::mouseClick(colorButton, Qt::LeftButton);
    chosenColor = QColor(0, 128, 255);
    QTest::mouseClick(colorButton, Qt::LeftButton);
    // Both openings start from blue, which shows that the cancelled one left the colour unchanged.
    QCOMPARE(chooserStarts, (QList<QColor>{Qt::blue, Qt::blue}));
    // (0, 128, 255) packed as 0x00BBGGRR.
    QCOMPARE(buttonColor(colorButton), 0xFF8000);
    QCOMPARE(child<QLabel>(dialog, Options::lucidSample)->palette().color(QPalette::WindowText),
             QColor(0, 128, 255));
    QCOMPARE(sample->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void TestDialogs::optionsTabOrder() {
    openOptions();
    OptionsDialog& dialog = *options;
    // Tab only moves the focus in the active window, so the dialog is activated and the test waits
    // for it.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    child<QComboBox>(dialog, Options::dreamFontName)->setFocus();
    QStringList order;
    // Seven Tabs lead back to the starting combo box, so the focus cycle has exactly these seven
    // stops, and the style and colour buttons are not among them.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order, (QStringList{Options::lucidFontName, Options::dreamFontSize,
                                 Options::lucidFontSize, Options::applyButton, Options::okButton,
                                 Options::cancelButton, Options::dreamFontName}));
}

void TestDialogs::listsShowNamedEntries_data() {
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<int>>("rows");

    // rows holds the store index of each shown row. Here row 1 edits entry 2, "work", skipping the
    // blanked entry 1.
    QTest::newRow("blanked entry in the middle")
        << QStringList{"home", "", "work"} << QStringList{"home", "work"} << QList<int>{0, 2};
    QTest::newRow("blanked first entry")
        << QStringList{"", "dacha"} << QStringList{"dacha"} << QList<int>{1};
    QTest::newRow("every entry blanked") << QStringList{"", ""} << QStringList{} << QList<int>{};
}

void TestDialogs::listsShowNamedEntries() {
    QFETCH(QStringList, places);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, rows);

    // The positions include a blanked middle entry too, which the position list must also skip.
    writeFile("DB/data.xml", journal(places, {"back", "", "side"}));
    DreamStore store(QDir::currentPath() + "/DB");
    ListsDialog dialog(store, [] {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit lists"));

    auto* placeList = child<QListWidget>(dialog, Lists::placeList);
    QCOMPARE(texts(placeList), shown);
    // The first row is selected when the list has any rows at all.
    QCOMPARE(selectedRow(placeList), shown.isEmpty() ? -1 : 0);
    auto* positionList = child<QListWidget>(dialog, Lists::positionList);
    QCOMPARE(texts(positionList), (QStringList{"back", "side"}));
    QCOMPARE(selectedRow(positionList), 0);
    // The bold label marks the place list as the active one when the dialog opens.
    QVERIFY(child<QLabel>(dialog, Lists::placesLabel)->font().bold());
    QVERIFY(!child<QLabel>(dialog, Lists::positionsLabel)->font().bold());

    // A row of empty text takes no height.
    positionList->addItem(QString());
    QCOMPARE(positionList->visualItemRect(positionList->item(2)).height(), 0);
    QVERIFY(positionList->visualItemRect(positionList->item(1)).height() > 0);

    // Each row edits the entry it shows, wherever the blanked ones are.
    QStringList renamed = places;
    // Each visual row is renamed in turn, and rows maps it to the entry that must change in the
    // saved document.
    for (int row = 0; row < rows.size(); ++row) {
        const QString name = QStringLiteral("renamed %1").arg(row);
        clickRow(placeList, row);
        typeName(dialog, name);
        QTest::mouseClick(child<QPushButton>(dialog, Lists::replaceButton), Qt::LeftButton);
        renamed[rows[row]] = name;
    }
    // Saving writes data.xml, which savedNames reads back with the blanked entries kept in place.
    store.save();
    QCOMPARE(savedNames("Places"), renamed);
}

void TestDialogs::listsEditStore_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("repaints");
    QTest::addColumn<QString>("cell");

    const QString places = Lists::placeList;
    const QString positions = Lists::positionList;
    // The places are "home", "", "work" and the positions "back", "", "side"; the record uses
    // "work" and "side".
    QTest::newRow("replace renames the row's entry, not the row number's")
        << places << QStringList{"select 1", "type garden", "replace"}
        << QStringList{"home", "", "garden"} << QStringList{"home", "garden"} << 1 << "" << 1
        << "garden";
    QTest::newRow("replace without text does nothing")
        << places << QStringList{"select 1", "replace"} << QStringList{"home", "", "work"}
        << QStringList{"home", "work"} << 1 << "" << 0 << "work";
    // The blanked entry is the one the record used, so its cell turns empty. The text typed before
    // the selection stays in the box.
    QTest::newRow("delete blanks the row's entry and keeps the typed text")
        << places << QStringList{"type keep", "select 1", "delete"} << QStringList{"home", "", ""}
        << QStringList{"home"} << -1 << "keep" << 1 << "";
    // The first delete clears the selection, so the second one finds nothing and causes no
    // repaint.
    QTest::newRow("delete twice without selecting again")
        << places << QStringList{"select 0", "delete", "delete"} << QStringList{"", "", "work"}
        << QStringList{"work"} << -1 << "" << 1 << "work";
    QTest::newRow("delete two rows")
        << places << QStringList{"select 1", "delete", "select 0", "delete"}
        << QStringList{"", "", ""} << QStringList{} << -1 << "" << 2 << "";
    QTest::newRow("replace after delete finds no selected row")
        << places << QStringList{"select 0", "delete", "type x", "replace"}
        << QStringList{"", "", "work"} << QStringList{"work"} << -1 << "x" << 1 << "work";
    // "dacha" goes to index 3 and shows as row 2. Deleting it blanks index 3, and only the delete
    // repaints.
    QTest::newRow("added, then deleted")
        << places << QStringList{"type dacha", "add", "select 2", "delete"}
        << QStringList{"home", "", "work", ""} << QStringList{"home", "work"} << -1 << "" << 1
        << "work";
    QTest::newRow("add with an empty box does nothing")
        << places << QStringList{"add"} << QStringList{"home", "", "work"}
        << QStringList{"home", "work"} << 0 << "" << 0 << "work";
    // Spaces alone count as a name, so they are added and shown.
    QTest::newRow("blanks are a name")
        << places << QStringList{"type   ", "add"} << QStringList{"home", "", "work", "  "}
        << QStringList{"home", "work", "  "} << 0 << "" << 0 << "work";
    // Clicking a position row makes the position list the one that Add acts on.
    QTest::newRow("position entered, then typed and added")
        << positions << QStringList{"select 0", "type belly", "add"}
        << QStringList{"back", "", "side", "belly"} << QStringList{"back", "side", "belly"} << 0
        << "" << 0 << "side";
    QTest::newRow("position replaced")
        << positions << QStringList{"select 1", "type front", "replace"}
        << QStringList{"back", "", "front"} << QStringList{"back", "front"} << 1 << "" << 1
        << "front";
}

void TestDialogs::listsEditStore() {
    QFETCH(QString, list);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);
    QFETCH(int, selected);
    QFETCH(QString, edit);
    QFETCH(int, repaints);
    QFETCH(QString, cell);

    const QStringList places = {"home", "", "work"};
    const QStringList positions = {"back", "", "side"};
    writeFile("DB/data.xml", journal(places, positions));
    DreamStore store(QDir::currentPath() + "/DB");
    int repainted = 0;
    // Counts the dialog's repaint callbacks. In these rows Add gives none, while an effective
    // Replace or Delete gives one each.
    ListsDialog dialog(store, [&] { ++repainted; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    const bool isPlaces = list == Lists::placeList;
    auto* listBox = child<QListWidget>(dialog, list);
    // Each step is "select N", "type text", or else a button name among add, replace and delete.
    for (const QString& step : steps) {
        if (step.startsWith(u"select ")) {
            clickRow(listBox, step.mid(7).toInt());
        } else if (step.startsWith(u"type ")) {
            typeName(dialog, step.mid(5));
        } else {
            const QLatin1StringView button = step == u"add"       ? Lists::addButton
                                             : step == u"replace" ? Lists::replaceButton
                                                                  : Lists::deleteButton;
            QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
        }
    }

    // The buttons acted on the list entered last, whatever took the focus since; its label
    // says so.
    QCOMPARE(child<QLabel>(dialog, Lists::placesLabel)->font().bold(), isPlaces);
    QCOMPARE(child<QLabel>(dialog, Lists::positionsLabel)->font().bold(), !isPlaces);

    QCOMPARE(texts(listBox), shown);
    QCOMPARE(selectedRow(listBox), selected);
    QCOMPARE(child<QLineEdit>(dialog, Lists::nameEdit)->text(), edit);
    QCOMPARE(repainted, repaints);
    // The record shows its entry's name as the store has it now.
    QCOMPARE(store.cellText(1, isPlaces ? Column::Place : Column::Position), cell);

    // The document holds the changed list and the other one as it was.
    store.save();
    // Only the list that was acted on may change; the other one must be saved as it was read.
    QCOMPARE(savedNames("Places"), isPlaces ? names : places);
    QCOMPARE(savedNames("Positions"), isPlaces ? positions : names);
}

void TestDialogs::listsReopenRebuilds() {
    writeFile("DB/data.xml", journal({"home", "", "work"}, {"back", "", "side"}));
    DreamStore store(QDir::currentPath() + "/DB");
    ListsDialog dialog(store, [] {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* positionList = child<QListWidget>(dialog, Lists::positionList);
    clickRow(positionList, 0);
    QTest::mouseClick(child<QPushButton>(dialog, Lists::deleteButton), Qt::LeftButton);
    // Deleting "back" leaves only "side" shown, with its blanked entries hidden.
    QCOMPARE(texts(positionList), QStringList{"side"});
    QVERIFY(child<QLabel>(dialog, Lists::positionsLabel)->font().bold());

    dialog.close();
    // The store changes while the dialog is closed, so showing it again must rebuild the lists
    // from the store.
    store.addName(NameListKind::Places, "dacha"); // a change made elsewhere
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The position list keeps its shown entries, and its selection returns to the first row.
    QCOMPARE(texts(positionList), QStringList{"side"});
    QCOMPARE(selectedRow(positionList), 0);
    auto* placeList = child<QListWidget>(dialog, Lists::placeList);
    QCOMPARE(texts(placeList), (QStringList{"home", "work", "dacha"}));
    QCOMPARE(selectedRow(placeList), 0);
    // The focus went back to the Delete button, so the place list is the active one again.
    QVERIFY(child<QLabel>(dialog, Lists::placesLabel)->font().bold());
    QVERIFY(!child<QLabel>(dialog, Lists::positionsLabel)->font().bold());
    // Its rows edit the entries they show, the new one included.
    clickRow(placeList, 2);
    typeName(dialog, "cottage");
    QTest::mouseClick(child<QPushButton>(dialog, Lists::replaceButton), Qt::LeftButton);
    store.save();
    QCOMPARE(savedNames("Places"), (QStringList{"home", "", "work", "cottage"}));
}

void TestDialogs::aboutContents() {
    AboutDialog box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    // The box has an exact size, like the options dialog.
    QCOMPARE(box.size(), QSize(179, 150));
    QCOMPARE(child<QLabel>(box, About::productName)->text(), QStringLiteral("Somnara ™ 2.0"));
    QVERIFY(child<QLabel>(box, About::copyright)->text().contains(u"©"));
    QVERIFY(child<QPushButton>(box, About::okButton)->isDefault());
    // Every label shows its whole text inside the panel.
    auto* panel = child<QWidget>(box, About::panel);
    for (QLatin1StringView name :
         {About::productName, About::copyright, About::siteLink, About::mailLink}) {
        auto* label = child<QLabel>(box, name);
        // Each label lies inside the panel's rect and is at least as wide as its size hint, so
        // none of its text is cut off.
        QVERIFY2(panel->rect().contains(label->geometry()), name.data());
        QVERIFY2(label->width() >= label->sizeHint().width(), name.data());
    }
}

void TestDialogs::aboutLinks_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("prefix");

    // Each row names a link label and the prefix that must come before its caption in the opened
    // URL.
    QTest::newRow("site opens its caption") << QString(About::siteLink) << "";
    QTest::newRow("mail opens mailto and its caption") << QString(About::mailLink) << "mailto:";
}

void TestDialogs::aboutLinks() {
    QFETCH(QString, label);
    QFETCH(QString, prefix);

    AboutDialog box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* link = child<QLabel>(box, label);
    // The caption never shows "mailto:", so the prefix is added only when the link is opened.
    QVERIFY(!link->text().startsWith(u"mailto:"));
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(openedUrls, QList<QUrl>{QUrl(prefix + link->text())});
    // Opening a link leaves the box open.
    QVERIFY(box.isVisible());
    // A press that ends outside the label is no click.
    QTest::mousePress(link, Qt::LeftButton);
    // Releasing at (-5, -5) falls outside the label, so this press and release must not open
    // anything.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(openedUrls.size(), 1);
}

void TestDialogs::aboutKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("result");

    QTest::newRow("Escape") << int(Qt::Key_Escape) << true << int(QDialog::Rejected);
    QTest::newRow("Enter") << int(Qt::Key_Return) << true << int(QDialog::Accepted);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << int(QDialog::Accepted);
    // A key that does not close the box leaves result() at its starting value, which is Rejected.
    QTest::newRow("other key") << int(Qt::Key_A) << false << int(QDialog::Rejected);
}

void TestDialogs::aboutKeys() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    QFETCH(int, result);

    AboutDialog box;
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    auto* ok = child<QPushButton>(box, About::okButton);
    // The OK button has the focus when the box opens, so the keys go to it.
    QCOMPARE(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key(key));
    QCOMPARE(box.isVisible(), !closes);
    QCOMPARE(box.result(), result);
    // No key, not even Enter, may open a link.
    QVERIFY(openedUrls.isEmpty());
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
