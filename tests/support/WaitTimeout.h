#pragma once

// How long a test waits for what it awaits: room for a slow, loaded machine. A wait ends as
// soon as its condition holds, so on a quiet machine none comes near it.
constexpr int waitTimeoutMs = 30000;
