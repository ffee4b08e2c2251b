#pragma once

#include <QString>
#include <map>

// The display settings of the dream text, kept in "ini.txt" in the data folder: one line per
// entry, the key, one blank, the value. Loaded over thirteen defaults at construction and
// written back whole at the end of the run.
class Settings {
public:
    explicit Settings(const QString& folder);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // A key that is not in the table is added with an empty value.
    QString value(const QString& key);
    void setValue(const QString& key, const QString& value);

    // Writes the whole table to the file. Throws on failure, leaving the previous file whole.
    // The owner may call it at the end of the run to hear of a failure; the destructor writes
    // the table unless it was saved since its last change.
    void save();

private:
    // Keys are ordered by the unsigned bytes of their Windows-1251 form, the order of the
    // file; a character outside the code page sorts after every byte, by its code unit.
    struct KeyOrder {
        bool operator()(const QString& a, const QString& b) const;
    };

    void load();

    QString path;
    std::map<QString, QString, KeyOrder> values;
    bool saved = false; // the file holds the table as it is now
};
