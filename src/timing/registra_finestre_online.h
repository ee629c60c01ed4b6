#pragma once
// The windows of the online reception and of the scoreboard clock.

void RegistraFinestreOnline();
