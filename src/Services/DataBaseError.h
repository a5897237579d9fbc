#pragma once

#include <QString>
#include <stdexcept>

// A statement the database refused, carrying the engine's message.
class DataBaseError : public std::runtime_error
{
public:
    explicit DataBaseError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};
