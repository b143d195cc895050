#pragma once
// Sets environment variables for the life of the object, then puts the old values back.
#include <QByteArray>
#include <QtGlobal>

#include <map>
#include <optional>
#include <string>

class EnvGuard {
public:
    void Set(const char* name, const QByteArray& value)
    {
        if (!m_saved.count(name))
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
        qputenv(name, value);
    }
    ~EnvGuard()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<QByteArray>> m_saved;
};
