#pragma once
// Enters the document's serialisable classes in the run-time class registry (done at load;
// calling it again is harmless).
void RegisterSerialClasses();
