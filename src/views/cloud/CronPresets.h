#pragma once

// The cron expressions offered as one-click presets wherever a cloud schedule's timing is edited.
struct CronPreset {
    const char* english;
    const char* japanese;
    const char* cron;
};

inline constexpr CronPreset kCronPresets[] = {
    {"Hourly", "毎時", "0 * * * *"},
    {"Daily 9am", "毎日9時", "0 9 * * *"},
    {"Weekdays 9am", "平日9時", "0 9 * * 1-5"},
    {"Weekly Mon 9am", "毎週月曜9時", "0 9 * * 1"},
};
