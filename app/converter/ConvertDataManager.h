#pragma once

namespace app {

// The converter's job queue: it runs one job at a time. Main thread only.
class ConvertDataManager
{
public:
    // The one queue, created on first use.
    static ConvertDataManager& defaultManager();

    ConvertDataManager(const ConvertDataManager&) = delete;
    ConvertDataManager& operator=(const ConvertDataManager&) = delete;

    // Whether a job is running now.
    bool isConverting() const { return m_isConverting; }

private:
    ConvertDataManager() = default;

    bool m_isConverting = false;
};

} // namespace app
