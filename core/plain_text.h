#pragma once

#include <QString>
#include <QStringView>

// The words of a dream text as its page shows them, for searching and counting: tags removed
// (a block tag such as <BR>, <div>, <p> or <lucid> separates words; an inline one such as <b>
// does not), character references decoded, the content of <style> and <script> left out,
// invisible format characters (soft hyphen, zero-width space) dropped, and every run of white
// space one blank, with none at either end.
QString plainText(QStringView html);
