/*
 * Reads the program's arguments with QCommandLineParser: help and the version go to standard
 * output, mistakes go to standard error, and the journal folder is chosen and made when it is
 * named. The constructor keeps the program's file name and then calls read. A run ends in one of
 * two ways: exit is set (by fail or as answered) and folder stays empty, or folder is set and exit
 * stays unset. Qt's own options are added hidden so that parse accepts them.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// The options every Qt program takes, which the application object reads and removes itself.
// They are accepted here unseen in the help: a desktop session restores the program with
// -session, and -style or -platform choose its look and its display.
void acceptQtOptions(QCommandLineParser& parser) {
    // These options take a value, so "-style fusion" uses up "fusion" as its value. Otherwise it
    // would be left as a positional argument, which read rejects.
    const char* const withValue[] = {
        "style",         "stylesheet", "platform",        "platformpluginpath",
        "platformtheme", "plugin",     "qwindowgeometry", "qwindowicon",
        "qwindowtitle",  "session",    "display",         "geometry"};
    const char* const flags[] = {"reverse", "widgetcount"};
    for (const char* name : withValue) {
        // Giving a value name is what makes the option expect a value.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : flags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

void print(FILE* stream, const QString& text) {
    // The text is converted to the local 8-bit encoding. fputs adds no newline, so each caller
    // ends its text with one.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Makes the folder and the ones above it that are missing; the reason when it cannot.
QString makeFolder(const QString& folder) {
    std::error_code error;
    // The error_code overload reports a failure through error instead of throwing. encodeName
    // gives the path in the file system's encoding.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    // A success alone is not enough: the path must be a directory afterwards, so a plain file at
    // that path is reported as not_a_directory.
    if (!error && !QFileInfo(folder).isDir())
        error = std::make_error_code(std::errc::not_a_directory);
    return error ? QString::fromLocal8Bit(error.message()) : QString();
}

} // namespace

CommandLine::CommandLine(const QStringList& arguments)
    : program(QFileInfo(arguments.value(0)).fileName()) {
    read(arguments);
}

void CommandLine::read(const QStringList& arguments) {
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCommandLineParser parser;
    // Qt's own options are single words after one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        tr("%1, a journal of dreams.\n\n"
           "The journal is the folder DB in the current directory, unless --journal\n"
           "or --user-journal names another folder to hold it. Qt's own options,\n"
           "such as -style and -platform, are taken as well.")
            .arg(QCoreApplication::applicationName()));
    // Not addHelpOption(): its --help-all would list Qt's options, which only the GUI
    // application object knows, and that needs a display.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        tr("Displays these options."));
    parser.addOption(helpOption);
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption journalOption(
        QStringLiteral("journal"),
        tr("Open the journal in <folder>/DB; the folder is made when it is missing."),
        tr("folder"));
    parser.addOption(journalOption);
    const QCommandLineOption userJournalOption(
        QStringLiteral("user-journal"),
        tr("Open the journal in your data folder, %1/DB (as the desktop's launcher "
           "does).")
            .arg(QDir::toNativeSeparators(userFolder)));
    parser.addOption(userJournalOption);
    acceptQtOptions(parser);

    // parse fails on an unknown option or on an option that is missing its value.
    if (!parser.parse(arguments))
        return fail(wrongArguments, parser.errorText());
    // Help and the version are checked before the positional and conflict checks, so "--help
    // extra" still prints help.
    if (parser.isSet(helpOption)) {
        print(stdout, parser.helpText());
        exit = answered;
        return;
    }
    if (parser.isSet(versionOption)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        exit = answered;
        return;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(wrongArguments,
                    tr("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(journalOption) && parser.isSet(userJournalOption))
        return fail(wrongArguments, tr("--journal and --user-journal cannot be used together."));

    if (parser.isSet(journalOption)) {
        const QString named = parser.value(journalOption);
        if (named.isEmpty())
            return fail(wrongArguments, tr("--journal needs a folder."));
        // A relative name is resolved against the current directory and then cleaned. For example,
        // "--journal ../j/" run in /home/a/x gives /home/a/j.
        folder = QDir::cleanPath(QDir::current().absoluteFilePath(named));
    } else if (parser.isSet(userJournalOption)) {
        if (userFolder.isEmpty())
            return fail(folderFailed, tr("No data folder is known for this user."));
        folder = QDir::cleanPath(userFolder);
    } else {
        // The default folder already exists, so the return skips makeFolder.
        folder = QDir::currentPath();
        return;
    }
    // An empty reason means the folder exists.
    const QString reason = makeFolder(folder);
    if (!reason.isEmpty())
        fail(folderFailed, tr("Cannot make the journal folder '%1': %2.")
                               .arg(QDir::toNativeSeparators(folder), reason));
}

void CommandLine::fail(int code, const QString& message) {
    print(stderr, QStringLiteral("%1: %2\n").arg(program, message));
    // Only argument mistakes point to --help; a folder failure does not.
    if (code == wrongArguments)
        print(stderr, tr("Try '%1 --help' for the options.").arg(program) + u'\n');
    // Clearing the folder keeps journalFolder empty whenever exitCode is set.
    folder.clear();
    exit = code;
}
