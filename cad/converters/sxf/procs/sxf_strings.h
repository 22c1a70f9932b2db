// The library's own texts (data/resources/Savrel.txt), its language library first.
#pragma once

// The text of the id, valid until 64 further texts were taken; empty when missing.
const char* SavrelString(unsigned id);
