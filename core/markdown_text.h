#pragma once

#include <QString>
#include <QStringView>

// A dream text in Markdown, as close to its page as Markdown comes: <b> and <strong> become
// "**", <i> and <em> "*"; a line feed or <BR> a hard line break, two or more of them a new
// paragraph; a block tag such as <div align="..."> or <p> a new paragraph (Markdown has no
// alignment); a lucid passage a block quote whose first line is the lucid mark in bold. Tags
// without a counterpart (<u>, <font color>, ...) are left out with their text kept; references
// become their characters; whatever Markdown would read as markup is escaped.
QString markdownText(QStringView html, const QString& lucidMark);

// A line of plain text (a subject, a name) that Markdown shows as it is.
QString markdownEscaped(QStringView text);
