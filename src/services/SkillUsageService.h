#pragma once

// The skill-usage hook and the usage counts. Built with no counts and no entries; loads nothing.
class SkillUsageService {
};
