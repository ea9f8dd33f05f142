#pragma once

namespace app {

// The rating prompt as the home controller asks it after a finished screen
// recording. Installed once at launch; none installed means no prompt.
class RatePrompt
{
public:
    virtual ~RatePrompt() = default;

    // This version is a major update over the one the prompt last counted for.
    virtual bool isBigVersionUpdate() const = 0;
    // Forgets what the prompt counted for earlier versions.
    virtual void clearAllStatus() = 0;
    // Shows the prompt when its schedule says so.
    virtual void checkAndShow() = 0;

    static void setRatePrompt(RatePrompt* prompt) { s_prompt = prompt; }
    static RatePrompt* ratePrompt() { return s_prompt; }

private:
    static inline RatePrompt* s_prompt = nullptr;
};

} // namespace app
