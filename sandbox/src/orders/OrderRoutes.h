#pragma once

class Accounts;
class Router;
struct EventServices;

// /orders: the list with its filters, statuses, payment methods, one order by signature, its
// status change, ticket e-mails and ticket PDFs.
void addOrderRoutes(Router &router, const EventServices &services);
// /__files/tickets/{signature}/{item}.pdf: the direct PDF address of a paid order's item, no token.
void addOrderFilePages(Router &router, const EventServices &services);
// /__sandbox/orders/emails (ticket e-mails sent) and /__sandbox/orders/generate (many orders).
void addOrderControlRoutes(Router &router, const EventServices &services);
