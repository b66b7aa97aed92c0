#pragma once

class Accounts;

// Fills a new database with the demo organizer and its sign-in.
void seedDemoData(const Accounts &accounts);
