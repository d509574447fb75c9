/*
 * Looks up the news address, opening the settings only when the file is there, so its absence is
 * no error.
 */
#include "frontend/NewsSettings.h"

#include "common/Files.h"
#include "common/SettingsFile.h"

namespace
{
const char* const NewsSettingsFile = "news.xml";
} // namespace

std::string readNewsAddress(const std::string& folder)
{
    if (!fileExists(NewsSettingsFile, folder))
        return std::string();
    SettingsDocument document(folder, NewsSettingsFile);
    return readStringChild(document.top(), "newsAddress");
}
