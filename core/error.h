#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one exception type of the program: conversion, load, save and index errors.
// The message is shown to the user as it stands.
class Error : public std::exception {
public:
    explicit Error(const QString& message) : text(message), utf8(message.toUtf8()) {}
    const QString& message() const { return text; }
    const char* what() const noexcept override { return utf8.constData(); }

private:
    QString text;
    QByteArray utf8;
};
