#pragma once
// The windows of time acquisition, registered by the names the main menu opens them by.

void RegistraFinestreTempi();
