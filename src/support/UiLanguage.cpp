/*
 * Works out the interface language from the stored choice and the display-language tag, and tells
 * one registered listener about changes. The listener sits in a single static slot guarded by a
 * lock, with a generation counter raised on every replacement. A notice posted from another thread
 * carries the generation it saw and is dropped at delivery if that has moved on. Listeners are
 * always called with the lock released.
 */
#include "support/UiLanguage.h"

#include "support/JuceCompat.h"
#include "support/platform/SystemLanguage.h"
#include "support/UserPreferences.h"

namespace
{
    struct ListenerSlot
    {
        juce::CriticalSection lock;
        std::function<void()> listener;
        juce::uint64 generation = 0; // bumped on every replacement; posted notices carry it
    };

    ListenerSlot& listenerSlot()
    {
        static ListenerSlot slot;
        return slot;
    }

    // Carries its own copy of the listener, so it stays callable after the slot is replaced; the
    // generation check decides whether it still may run.
    class LanguageChangedMessage final : public juce::CallbackMessage
    {
    public:
        LanguageChangedMessage (std::function<void()> listenerToCall, juce::uint64 generationWhenPosted)
            : listener (std::move (listenerToCall)), generation (generationWhenPosted) {}

        void messageCallback() override
        {
            {
                auto& slot = listenerSlot();
                const juce::ScopedLock sl (slot.lock);

                // A different generation means the listener was replaced or removed after posting,
                // so this copy must not run.
                if (slot.generation != generation)
                    return;
            }

            listener();
        }

    private:
        std::function<void()> listener;
        juce::uint64 generation;
    };
} // namespace

juce::String uiLanguageCode (UiLanguage language)
{
    // System, and any stored number outside the named values, falls through to "system".
    switch (language)
    {
        case UiLanguage::chinese: return "zh";
        case UiLanguage::english: return "en";
        case UiLanguage::system:  break;
    }

    return "system";
}

UiLanguage getUiLanguage()
{
    return UserPreferences::instance().getUiLanguage();
}

bool isEnglishFor (UiLanguage stored, const juce::String& displayLanguageTag)
{
    if (stored == UiLanguage::chinese)
        return false;

    if (stored == UiLanguage::english)
        return true;

    return cw::compat::compareIgnoreCaseUpTo (displayLanguageTag, "zh", 2) != 0;
}

bool isEnglishUi()
{
    return isEnglishFor (getUiLanguage(), SystemLanguage::displayLanguageTag());
}

void setUiLanguage (UiLanguage language)
{
    auto& preferences = UserPreferences::instance();

    if (preferences.getUiLanguage() == language)
        return;

    preferences.setUiLanguage (language);
    notifyUiLanguageChanged();
}

void toggleUiLanguage()
{
    // Decides from the language in effect, so with "system" on a Chinese display the toggle stores
    // english.
    setUiLanguage (isEnglishUi() ? UiLanguage::chinese : UiLanguage::english);
}

void setUiLanguageChangedListener (std::function<void()> listener)
{
    std::function<void()> previous;

    {
        auto& slot = listenerSlot();
        const juce::ScopedLock sl (slot.lock);
        previous = std::exchange (slot.listener, std::move (listener));
        // Raising the generation here voids every notice already posted for the previous listener.
        ++slot.generation;
    }

    // The old listener is destroyed outside the lock: its captures may do anything.
    previous = nullptr;
}

void notifyUiLanguageChanged()
{
    std::function<void()> copy;
    juce::uint64 generation = 0;

    {
        auto& slot = listenerSlot();
        const juce::ScopedLock sl (slot.lock);

        if (! slot.listener)
            return;

        // The copy is what gets called, so the listener runs without the lock and survives a
        // concurrent replacement of the slot.
        copy = slot.listener;
        generation = slot.generation;
    }

    if (cw::compat::isThisTheMessageThread())
    {
        copy();
        return;
    }

    (new LanguageChangedMessage (std::move (copy), generation))->post();
}
