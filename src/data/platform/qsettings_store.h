#pragma once

#include "domain/repositories/settings_store.h"

#include <QString>

// The last choices in the system's own settings (the registry on Windows, a file under the
// user's configuration folder elsewhere), or in the given INI file.
class QSettingsStore : public SettingsStore {
public:
    explicit QSettingsStore(QString iniPath = {});

    std::optional<RememberedSettings> load() override;
    void save(const RememberedSettings &settings) override;
    void clear() override;

private:
    QString m_iniPath;
};
