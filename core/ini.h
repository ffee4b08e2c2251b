#pragma once

#include <QString>
#include <map>

namespace ini {

// The display settings of the dream text, kept in "ini.txt" in the data folder: one line per
// entry, the key, one blank, the value. Loaded over thirteen defaults at construction and
// written back whole when the object is destroyed.
class TIni {
public:
    explicit TIni(const QString& folder);
    ~TIni();
    TIni(const TIni&) = delete;
    TIni& operator=(const TIni&) = delete;

    // A key that is not in the table is added with an empty value.
    QString GetValue(const QString& key);
    void SetValue(const QString& key, const QString& value);

    // Writes the whole table to the file; the destructor calls it. Throws on failure, leaving
    // the previous file whole.
    void Save() const;

private:
    // Keys are ordered by the unsigned bytes of their Windows-1251 form, the order of the
    // file; a character outside the code page sorts after every byte, by its code unit.
    struct KeyOrder {
        bool operator()(const QString& a, const QString& b) const;
    };

    void Load();

    QString path;
    std::map<QString, QString, KeyOrder> values;
};

} // namespace ini
