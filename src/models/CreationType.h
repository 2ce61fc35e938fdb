#pragma once

// What an AI-assisted creation session creates. It has no stored form.
enum class CreationType { Agent, Skill };
