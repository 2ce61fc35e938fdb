#pragma once

// Lists and changes the scheduled remote runs through the `claude` tool. Holds no state of its own.
class CloudTriggerService {
};
