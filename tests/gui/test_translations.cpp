#include "catalogue.h"
#include "gui/translations.h"
#include "numbered_journal.h"
#include "window_fixture.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

namespace Names = ObjectName::MainWindow;

// The two locales of most tests: one the program speaks, and English, in which its texts are
// written. The test of Qt's own texts adds the C locale and a language the program does not
// speak.
const QString russian = QStringLiteral("ru_RU");
const QString english = QStringLiteral("en_US");

// What a widget or a command shows as its caption.
QString caption(QObject* object) {
    if (auto* menu = qobject_cast<QMenu*>(object))
        return menu->title();
    if (auto* action = qobject_cast<QAction*>(object))
        return action->text();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    return qobject_cast<QWidget*>(object)->windowTitle();
}

// Qt's own text of a standard button, as Qt's Russian catalogue has it.
const QString russianCancel = QStringLiteral("Отмена");

} // namespace

// The windows in the user's language: under a Russian locale the program's catalogue and Qt's
// own speak Russian; under any other the texts are the English in which they are written.
class TestTranslations : public WindowFixture {
    Q_OBJECT

private:
    // The expected text: the catalogue's translation under the Russian locale, the English
    // source under any other.
    QString expected(const QString& locale, const char* context, const QString& source,
                     const QString& comment = QString()) const {
        if (locale != russian)
            return source;
        const QString translation = russianTexts.translation(context, source, comment);
        if (translation.isEmpty())
            qWarning() << "no translation of" << source << "in" << context;
        return translation;
    }

    const Catalogue russianTexts{QStringLiteral("ru")};

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void captions_data();
    void captions();
    void tableAndPane_data();
    void tableAndPane();
    void languageOfQtsOwnTexts_data();
    void languageOfQtsOwnTexts();
    void deleteConfirmation_data();
    void deleteConfirmation();
    void accessKeysDiffer_data();
    void accessKeysDiffer();
};

// Menus, commands and the dialogs' captions, as the window shows them.
void TestTranslations::captions_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("windowName"); // empty: the main window
    QTest::addColumn<QString>("objectName"); // the window's own name: its title
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("comment");
    struct Caption {
        QLatin1StringView window;
        QLatin1StringView object;
        const char* context;
        const char* source;
        const char* comment;
    };
    namespace Options = ObjectName::OptionsDialog;
    namespace Lists = ObjectName::ListsDialog;
    namespace About = ObjectName::AboutDialog;
    const Caption captions[] = {
        {{}, Names::fileMenu, "MainWindow", "&File", ""},
        {{}, Names::exportAction, "MainWindow", "&Export...", ""},
        {{}, Names::exitAction, "MainWindow", "E&xit", ""},
        {{}, Names::editMenu, "MainWindow", "&Edit", ""},
        {{}, Names::optionsAction, "MainWindow", "&Options...", ""},
        {{}, Names::dreamMenu, "MainWindow", "&Dream", ""},
        {{}, Names::writeDreamNowAction, "MainWindow", "&Write a dream now", ""},
        {{}, Names::viewMenu, "MainWindow", "&View", ""},
        {{}, Names::sortMenu, "MainWindow", "&Sort by", ""},
        {{}, Names::showDreamsAction, "MainWindow", "&Dream", "the kind of dreams shown"},
        {{}, Names::showOobeAction, "MainWindow", "&OOBE", ""},
        {{}, Names::statisticsAction, "MainWindow", "S&tatistics...", ""},
        {{}, Names::alignMenu, "MainWindow", "&Align", ""},
        {{}, Names::aboutAction, "MainWindow", "&About", ""},
        {Options::dialog, Options::dialog, "OptionsDialog", "Опции", ""},
        {Options::dialog, Options::lucidCaption, "OptionsDialog", "Lucid text", ""},
        {Options::dialog, Options::applyButton, "OptionsDialog", "Apply", ""},
        {Lists::dialog, Lists::dialog, "ListsDialog", "Edit lists", ""},
        {Lists::dialog, Lists::replaceButton, "ListsDialog", "Replace", ""},
        {About::dialog, About::dialog, "AboutDialog", "About", ""},
    };
    for (const QString& locale : {russian, english})
        for (const Caption& shown : captions)
            QTest::addRow("%s %s %s", qPrintable(locale), shown.window.data(), shown.object.data())
                << locale << QString(shown.window) << QString(shown.object)
                << QByteArray(shown.context) << QString::fromUtf8(shown.source)
                << QString::fromUtf8(shown.comment);
}

void TestTranslations::captions() {
    QFETCH(QString, locale);
    QFETCH(QString, windowName);
    QFETCH(QString, objectName);
    QFETCH(QByteArray, context);
    QFETCH(QString, source);
    QFETCH(QString, comment);
    const Translations translations{QLocale(locale)};
    open();
    QObject* holder = window.get();
    if (!windowName.isEmpty())
        holder = window->findChild<QWidget*>(windowName);
    QVERIFY(holder);
    QObject* object = objectName == windowName ? holder : holder->findChild<QObject*>(objectName);
    QVERIFY(object);
    const QString text = expected(locale, context.constData(), source, comment);
    QVERIFY(!text.isEmpty());
    QCOMPARE(caption(object), text);
}

// The table's column titles with their tool tips, and the pane's tabs.
void TestTranslations::tableAndPane_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("Russian") << russian;
    QTest::newRow("English") << english;
}

void TestTranslations::tableAndPane() {
    QFETCH(QString, locale);
    const Translations translations{QLocale(locale)};
    open();
    const char* const titles[] = {"Date",     "Clock",   "Subject",  "Type", "Place",
                                  "Position", "Clarity", "Duration", "Lock"};
    QCOMPARE(table->model()->columnCount(), int(std::size(titles)));
    // The narrow columns may have shortened titles; their tool tips say them in full.
    const QAbstractItemModel* header = table->horizontalHeader()->model();
    for (int column = 0; column < int(std::size(titles)); ++column) {
        const QString title = QString::fromLatin1(titles[column]);
        QCOMPARE(header->headerData(column, Qt::Horizontal).toString(),
                 expected(locale, "DreamStore", title));
        QCOMPARE(header->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 expected(locale, "DreamStore", title, QStringLiteral("in full")));
    }
    QCOMPARE(tabs->tabText(0), expected(locale, "DreamPane", QStringLiteral("View")));
    QCOMPARE(tabs->tabText(1), expected(locale, "DreamPane", QStringLiteral("Edit")));
}

// Qt's catalogue goes with the program's: a language that the program does not speak leaves
// Qt's buttons English too, so that no dialog mixes two languages.
void TestTranslations::languageOfQtsOwnTexts_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("inRussian");
    QTest::newRow("Russian") << russian << true;
    QTest::newRow("English") << english << false;
    QTest::newRow("C") << QStringLiteral("C") << false;
    QTest::newRow("German, which the program does not speak") << QStringLiteral("de_DE") << false;
}

void TestTranslations::languageOfQtsOwnTexts() {
    QFETCH(QString, locale);
    QFETCH(bool, inRussian);
    const Translations translations{QLocale(locale)};
    const QString cancel = inRussian ? russianCancel : QStringLiteral("Cancel");
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
    open();
    QCOMPARE(window->findChild<QMenu*>(Names::fileMenu)->title(),
             expected(inRussian ? russian : english, "MainWindow", QStringLiteral("&File")));
}

// Dream -> Delete asks in the box the user sees: the program's question and title, Qt's
// buttons; Cancel keeps the record.
void TestTranslations::deleteConfirmation_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("Russian") << russian;
    QTest::newRow("English") << english;
}

void TestTranslations::deleteConfirmation() {
    QFETCH(QString, locale);
    const Translations translations{QLocale(locale)};
    writeJournal(numberedJournal(3));
    open();
    setConfirmHandler(nullptr); // the real box
    QString title, question, cancel;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        question = box->text();
        cancel = box->button(QMessageBox::Cancel)->text();
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    trigger(Names::deleteDreamAction);
    QCOMPARE(title, expected(locale, "ConfirmBox", QStringLiteral("Confirm")));
    QCOMPARE(question, expected(locale, "StringTable",
                                QStringLiteral("Do you really want to delete the record?")));
    QCOMPARE(cancel, locale == russian ? russianCancel : QStringLiteral("Cancel"));
    QCOMPARE(table->model()->rowCount(), 3);
}

// In the menu bar and in each menu, every item has one access key, and no two share one, in
// English as in a translation.
void TestTranslations::accessKeysDiffer_data() {
    tableAndPane_data();
}

void TestTranslations::accessKeysDiffer() {
    QFETCH(QString, locale);
    const Translations translations{QLocale(locale)};
    open();
    // The bar and the menus reached through its items; Qt's own overflow menu of the shown bar
    // repeats the bar's items.
    QList<QWidget*> menus{window->menuBar()};
    for (qsizetype i = 0; i < menus.size(); ++i)
        for (const QAction* item : menus[i]->actions())
            if (item->menu())
                menus.append(item->menu());
    QCOMPARE(menus.size(), 9); // the bar, its five menus, sort, filter and align
    for (const QWidget* menu : menus) {
        QList<QKeyCombination> keys;
        for (const QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            const QString where = menu->objectName() + u' ' + item->text();
            QVERIFY2(item->text().count(u'&') == 1, qPrintable(where));
            // The key Qt itself takes from the text: none for a trailing "&".
            const QKeySequence key = QKeySequence::mnemonic(item->text());
            QVERIFY2(!key.isEmpty(), qPrintable(where));
            QVERIFY2(!keys.contains(key[0]),
                     qPrintable(where + QStringLiteral(" takes a key twice")));
            keys.append(key[0]);
        }
    }
}

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
