#include "support/platform/SystemLanguage.h"
#include "support/UiLanguage.h"
#include "support/UserPreferences.h"

#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
    struct LanguageCase
    {
        UiLanguage stored;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool english;
    };

    struct UiLanguageChoice : ::testing::Test
    {
        TemporaryUserFolders folders;
        int notifications = 0;

        void SetUp() override
        {
            // The process shares one record; start every test from the system choice.
            if (getUiLanguage() != UiLanguage::system)
                UserPreferences::instance().setUiLanguage (UiLanguage::system);

            userPrefsFile().deleteFile();
            setUiLanguageChangedListener ([this] { ++notifications; });
        }

        void TearDown() override { setUiLanguageChangedListener ({}); }
    };
} // namespace

TEST (UiLanguageRule, StoredChoiceWinsElseTheLocaleDecides)
{
    const LanguageCase cases[] = {
        { UiLanguage::system,  nullptr,       nullptr,       "zh_CN.UTF-8", false },
        { UiLanguage::system,  nullptr,       nullptr,       "zh_TW.UTF-8", false },
        { UiLanguage::system,  nullptr,       nullptr,       "en_GB.UTF-8", true },
        { UiLanguage::system,  nullptr,       nullptr,       "de_DE@euro",  true },
        { UiLanguage::system,  nullptr,       nullptr,       nullptr,       true },
        { UiLanguage::system,  "",            "",            "C",           true },
        { UiLanguage::system,  "zh_CN.UTF-8", nullptr,       "en_US.UTF-8", false },  // LC_ALL first
        { UiLanguage::system,  "",            "zh_HK.UTF-8", "en_US.UTF-8", false },  // then LC_MESSAGES
        { UiLanguage::system,  nullptr,       "en_US.UTF-8", "zh_CN.UTF-8", true },
        { UiLanguage::chinese, nullptr,       nullptr,       "en_GB.UTF-8", false },
        { UiLanguage::english, nullptr,       nullptr,       "zh_CN.UTF-8", true },
    };

    for (const auto& c : cases)
    {
        const auto tag = SystemLanguage::tagFromLocaleVariables (c.lcAll, c.lcMessages, c.lang);
        SCOPED_TRACE (tag);
        EXPECT_EQ (isEnglishFor (c.stored, tag), c.english);
    }
}

TEST (UiLanguageRule, LocaleNamesBecomeTags)
{
    EXPECT_EQ (SystemLanguage::tagFromLocaleName ("zh_CN.UTF-8"), "zh-CN");
    EXPECT_EQ (SystemLanguage::tagFromLocaleName ("de_DE@euro"), "de-DE");
    EXPECT_EQ (SystemLanguage::tagFromLocaleName ("POSIX"), "");
    EXPECT_TRUE (isEnglishFor (UiLanguage::system, "ZH-tw") == false);
    EXPECT_TRUE (isEnglishFor (UiLanguage::system, "zh-Hans") == false);
}

TEST (UiLanguageRule, CodesOfTheStoredChoice)
{
    EXPECT_EQ (uiLanguageCode (UiLanguage::chinese), "zh");
    EXPECT_EQ (uiLanguageCode (UiLanguage::english), "en");
    EXPECT_EQ (uiLanguageCode (UiLanguage::system), "system");
    EXPECT_EQ (uiLanguageCode (static_cast<UiLanguage> (7)), "system");
}

TEST_F (UiLanguageChoice, ToggleFromSystemOnAnEnglishSystemStoresChineseAndNotifiesOnce)
{
    ASSERT_TRUE (isEnglishUi());

    toggleUiLanguage();
    EXPECT_EQ (getUiLanguage(), UiLanguage::chinese);
    EXPECT_FALSE (isEnglishUi());
    EXPECT_TRUE (userPrefsFile().loadFileAsString().contains ("\"uiLanguage\": \"zh\""));
    EXPECT_EQ (notifications, 1);

    toggleUiLanguage();
    EXPECT_EQ (getUiLanguage(), UiLanguage::english);
    EXPECT_EQ (notifications, 2);
}

TEST_F (UiLanguageChoice, SettingTheStoredValueNeitherSavesNorNotifies)
{
    setUiLanguage (UiLanguage::system);
    EXPECT_FALSE (userPrefsFile().exists());
    EXPECT_EQ (notifications, 0);
}

TEST_F (UiLanguageChoice, ANoticeWithoutListenerDoesNothing)
{
    setUiLanguageChangedListener ({});
    setUiLanguage (UiLanguage::english);
    EXPECT_EQ (notifications, 0);
}

TEST_F (UiLanguageChoice, ANoticeFromAnotherThreadArrivesOnTheMessageThread)
{
    std::atomic<bool> onMessageThread { false };
    setUiLanguageChangedListener ([&] { onMessageThread = juce::MessageManager::existsAndIsCurrentThread(); ++notifications; });

    juce::Thread::launch ([] { notifyUiLanguageChanged(); });
    EXPECT_TRUE (MessagePump::runUntil ([&] { return notifications == 1; }));
    EXPECT_TRUE (onMessageThread);
}

TEST_F (UiLanguageChoice, APostedNoticeNeverReachesAListenerThatWasRemoved)
{
    juce::WaitableEvent posted;
    juce::Thread::launch ([&] { notifyUiLanguageChanged(); posted.signal(); });
    ASSERT_TRUE (posted.wait (5000));

    // The editor closes before the message thread gets to the notice.
    setUiLanguageChangedListener ({});
    MessagePump::deliverPosted();
    EXPECT_EQ (notifications, 0);
}
