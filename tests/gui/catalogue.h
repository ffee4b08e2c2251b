#pragma once

#include <QFile>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

// The translations of one of the program's catalogues, read from its .ts file as the translator
// wrote it, for the tests to compare the windows and the program's output with.
class Catalogue {
public:
    // translations/somnara_<language>.ts
    explicit Catalogue(const QString& language) {
        QFile file(QStringLiteral(TRANSLATIONS_DIR "/somnara_%1.ts").arg(language));
        if (!file.open(QIODevice::ReadOnly))
            return;
        QXmlStreamReader xml(&file);
        QString context, source, comment;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            if (name == u"name") {
                context = xml.readElementText();
            } else if (name == u"message") {
                source.clear();
                comment.clear();
            } else if (name == u"source") {
                source = xml.readElementText();
            } else if (name == u"comment") {
                comment = xml.readElementText();
            } else if (name == u"translation") {
                // A text with plural forms has no one translation.
                translations.insert(key(context, source, comment),
                                    xml.readElementText(QXmlStreamReader::SkipChildElements));
            }
        }
    }

    // The translation of a text; empty when the catalogue has none.
    QString translation(const char* context, const QString& source,
                        const QString& comment = QString()) const {
        return translations.value(key(QString::fromLatin1(context), source, comment));
    }

private:
    static QString key(const QString& context, const QString& source, const QString& comment) {
        return context + u'\x4' + source + u'\x4' + comment;
    }

    QHash<QString, QString> translations;
};
