#pragma once

#include <QLatin1StringView>

// The object names of the windows, widgets and actions. Other tools (accessibility, automation
// scripts, style sheets) and the tests find the widgets by these names, so they stay exactly as
// the program has always named them, even where they no longer say what a thing is; the code
// refers to them only through these constants, named for what each thing is. A name may stand
// for two things in different windows ("Edit1" is the Edit menu and the Lists dialog's name
// box), hence one group per window.
namespace ObjectName {

// The main window with its menus, the dream table and its cell editors, and the dream pane.
namespace MainWindow {
inline constexpr QLatin1StringView window("Form1");
inline constexpr QLatin1StringView splitter("Splitter1");
inline constexpr QLatin1StringView dreamTable("Table");
inline constexpr QLatin1StringView dateEditor("MaskEdit1");
inline constexpr QLatin1StringView listEditor("ComboBox1");
inline constexpr QLatin1StringView pageView("DreamBrowser");
inline constexpr QLatin1StringView sourceEditor("TextMemo");
inline constexpr QLatin1StringView paneTabs("TabControl1");
inline constexpr QLatin1StringView loadProgress("LoadProgress");
inline constexpr QLatin1StringView saveProgress("SaveProgress");
inline constexpr QLatin1StringView exportDialog("ExportDialog");
inline constexpr QLatin1StringView exportProgress("ExportProgress");

inline constexpr QLatin1StringView menuBar("MainMenu1");
inline constexpr QLatin1StringView fileMenu("File1");
inline constexpr QLatin1StringView exportAction("Export1");
inline constexpr QLatin1StringView beforeExitSeparator("N4");
inline constexpr QLatin1StringView exitAction("Exit1");

inline constexpr QLatin1StringView editMenu("Edit1");
inline constexpr QLatin1StringView undoAction("Undo1");
inline constexpr QLatin1StringView listsAction("Places1");
inline constexpr QLatin1StringView optionsAction("Options1");
inline constexpr QLatin1StringView findAction("Find1");
inline constexpr QLatin1StringView findNextAction("FindNext1");
inline constexpr QLatin1StringView findPreviousAction("FindPrevious1");

inline constexpr QLatin1StringView dreamMenu("dream1");
inline constexpr QLatin1StringView newDreamAction("new1");
inline constexpr QLatin1StringView deleteDreamAction("Delete1");
inline constexpr QLatin1StringView writeDreamNowAction("WriteDreamNow1");

inline constexpr QLatin1StringView viewMenu("View1");
inline constexpr QLatin1StringView sortMenu("Sortby1");
inline constexpr QLatin1StringView sortByDateAction("Date1");
inline constexpr QLatin1StringView sortByDurationAction("Duration1");
inline constexpr QLatin1StringView sortByClarityAction("Clarity1");
inline constexpr QLatin1StringView beforeAscendingSeparator("N1");
inline constexpr QLatin1StringView ascendingAction("Ascending1");
inline constexpr QLatin1StringView filterMenu("Filter1");
inline constexpr QLatin1StringView showAllAction("All1");
inline constexpr QLatin1StringView showDreamsAction("dream2");
inline constexpr QLatin1StringView showLucidAction("Luciddream1");
inline constexpr QLatin1StringView showOobeAction("OOBE1");
inline constexpr QLatin1StringView previousAction("Previous1");
inline constexpr QLatin1StringView nextAction("Next1");
inline constexpr QLatin1StringView statisticsAction("Statistics1");

inline constexpr QLatin1StringView htmlMenu("HTML1");
inline constexpr QLatin1StringView boldAction("Bold1");
inline constexpr QLatin1StringView italicAction("Italic1");
inline constexpr QLatin1StringView underlineAction("Underlined1");
inline constexpr QLatin1StringView beforeAlignSeparator("N2");
inline constexpr QLatin1StringView alignMenu("Align1");
inline constexpr QLatin1StringView alignLeftAction("Left1");
inline constexpr QLatin1StringView alignCenterAction("Center1");
inline constexpr QLatin1StringView alignRightAction("Right1");
inline constexpr QLatin1StringView colorAction("Color1");
inline constexpr QLatin1StringView beforeLucidSeparator("N3");
inline constexpr QLatin1StringView lucidAction("Lucid1");

inline constexpr QLatin1StringView aboutAction("About1");
} // namespace MainWindow

// The find bar under the dream table.
namespace FindBar {
inline constexpr QLatin1StringView bar("FindBar");
inline constexpr QLatin1StringView queryEdit("FindEdit");
inline constexpr QLatin1StringView countLabel("FindCount");
inline constexpr QLatin1StringView previousButton("FindPreviousButton");
inline constexpr QLatin1StringView nextButton("FindNextButton");
} // namespace FindBar

// The Lists dialog, which edits the places and the positions.
namespace ListsDialog {
inline constexpr QLatin1StringView dialog("Form2");
inline constexpr QLatin1StringView placesLabel("Label1");
inline constexpr QLatin1StringView positionsLabel("Label2");
inline constexpr QLatin1StringView placeList("PlaceList");
inline constexpr QLatin1StringView positionList("PositionList");
inline constexpr QLatin1StringView nameEdit("Edit1");
inline constexpr QLatin1StringView addButton("Button1");
inline constexpr QLatin1StringView replaceButton("Button2");
inline constexpr QLatin1StringView deleteButton("Button3");
} // namespace ListsDialog

// The Options dialog: the font of the dream text, then that of the lucid text.
namespace OptionsDialog {
inline constexpr QLatin1StringView dialog("OptionsForm");

inline constexpr QLatin1StringView dreamCaption("DreamLabel");
inline constexpr QLatin1StringView dreamFontName("Name1");
inline constexpr QLatin1StringView dreamFontSize("Size1");
inline constexpr QLatin1StringView dreamFontSizeSpinner("UpDown1");
inline constexpr QLatin1StringView dreamBold("Bold1");
inline constexpr QLatin1StringView dreamItalic("Italic1");
inline constexpr QLatin1StringView dreamUnderline("Underl1");
inline constexpr QLatin1StringView dreamColorButton("ColorButton1");
inline constexpr QLatin1StringView dreamSample("DreamExLabel");

inline constexpr QLatin1StringView betweenFontsBevel("Bevel1");

inline constexpr QLatin1StringView lucidCaption("LucidLabel");
inline constexpr QLatin1StringView lucidFontName("Name2");
inline constexpr QLatin1StringView lucidFontSize("Size2");
inline constexpr QLatin1StringView lucidFontSizeSpinner("UpDown2");
inline constexpr QLatin1StringView lucidBold("Bold2");
inline constexpr QLatin1StringView lucidItalic("Italic2");
inline constexpr QLatin1StringView lucidUnderline("Underl2");
inline constexpr QLatin1StringView lucidColorButton("ColorButton2");
inline constexpr QLatin1StringView lucidSample("LucidExLabel");

inline constexpr QLatin1StringView aboveButtonsBevel("Bevel2");
inline constexpr QLatin1StringView okButton("OkButton");
inline constexpr QLatin1StringView cancelButton("CancelButton");
inline constexpr QLatin1StringView applyButton("ApplyButton");
} // namespace OptionsDialog

// The About box.
namespace AboutDialog {
inline constexpr QLatin1StringView dialog("AboutBox");
inline constexpr QLatin1StringView panel("Panel1");
inline constexpr QLatin1StringView productName("ProductName");
inline constexpr QLatin1StringView copyright("Copyright");
inline constexpr QLatin1StringView siteLink("SiteLink");
inline constexpr QLatin1StringView mailLink("MailLink");
inline constexpr QLatin1StringView okButton("OKButton");
} // namespace AboutDialog

// The statistics window: each chart, and the button under it that saves it as a picture.
namespace StatisticsWindow {
inline constexpr QLatin1StringView window("StatisticsWindow");
inline constexpr QLatin1StringView currentViewOnly("CurrentViewOnly");
inline constexpr QLatin1StringView nothingToShow("NothingToShow");
inline constexpr QLatin1StringView longestRun("LongestRun");
inline constexpr QLatin1StringView leftOut("LeftOut");

struct Chart {
    QLatin1StringView view;
    QLatin1StringView saveButton;
};
inline constexpr Chart monthsChart{QLatin1StringView("MonthsChart"),
                                   QLatin1StringView("SaveMonthsChart")};
inline constexpr Chart lucidShareChart{QLatin1StringView("LucidShareChart"),
                                       QLatin1StringView("SaveLucidShareChart")};
inline constexpr Chart clarityChart{QLatin1StringView("ClarityChart"),
                                    QLatin1StringView("SaveClarityChart")};
inline constexpr Chart durationChart{QLatin1StringView("DurationChart"),
                                     QLatin1StringView("SaveDurationChart")};
inline constexpr Chart placesChart{QLatin1StringView("PlacesChart"),
                                   QLatin1StringView("SavePlacesChart")};
inline constexpr Chart positionsChart{QLatin1StringView("PositionsChart"),
                                      QLatin1StringView("SavePositionsChart")};
inline constexpr Chart signsChart{QLatin1StringView("SignsChart"),
                                  QLatin1StringView("SaveSignsChart")};
} // namespace StatisticsWindow

} // namespace ObjectName
