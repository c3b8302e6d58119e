#pragma once

#include "domain/repositories/settings_store.h"

#include <QString>

#include <memory>

class QSettings;

// The last choices in the system's own settings (the registry on Windows, a file under the
// user's configuration folder elsewhere), or in the given INI file.
class QSettingsStore : public SettingsStore {
public:
    explicit QSettingsStore(QString iniPath = {});
    ~QSettingsStore() override;

    std::optional<RememberedSettings> load() override;
    void save(const RememberedSettings &settings) override;
    void clear() override;

private:
    // One object for the store's life: a slider drag saves on every step, and QSettings then
    // writes to disk once later instead of at every save.
    std::unique_ptr<QSettings> m_settings;
};
