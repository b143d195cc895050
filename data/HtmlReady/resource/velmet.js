// Points the page buttons at the neighbouring pages; hides those beyond the first and last.
(function () {
  var nav = document.querySelector("nav.buttons");
  if (!nav) return;
  var page = parseInt(nav.getAttribute("data-page"), 10);
  var total = parseInt(nav.getAttribute("data-total"), 10);
  var prev = nav.querySelector("a.prev"), next = nav.querySelector("a.next");
  if (page > 1) prev.href = "page" + (page - 1) + ".htm"; else prev.className += " off";
  if (page < total) next.href = "page" + (page + 1) + ".htm"; else next.className += " off";
})();
