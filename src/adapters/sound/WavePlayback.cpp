#include "adapters/sound/WavePlayback.h"

#include "framework/system/SharedLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr const char* kModuleName = "libvelmet_wave.so";

// The module beside the program, else in the build tree's program folder (for the tests).
std::string ModulePath()
{
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kModuleName);
    if (QFileInfo::exists(beside))
        return QFile::encodeName(beside).toStdString();
    return std::string(VELMET_MODULE_DIR) + '/' + kModuleName;
}

} // namespace

std::unique_ptr<WavePlayback> WavePlayback::Create()
{
    static SharedLibrary module(ModulePath());
    const auto make = module.Function<MakeWavePlaybackFn>("velmet_make_wave_playback");
    return std::unique_ptr<WavePlayback>(make ? make() : nullptr);
}
