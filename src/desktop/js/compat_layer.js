// The compatibility layer: what the old browser control (the Internet
// Explorer control the courses were written for and tested in) gave page
// scripts and this engine lacks, as that control behaved, as far as this
// engine allows. The program puts it into the course's own documents only
// (never into an outside page or a frame of another origin), after the
// bridge. It adds and never replaces what the engine has (MIRVANE.provide);
// the few engine members it wraps keep the engine's behaviour for everything
// the engine accepts and add the control's only where the engine would fail
// (document.createElement("<input name=...>"), style.filter and
// style.cssText with the control's filters).
//
// Each use of what it cannot give (a program of ActiveXObject it does not
// know, an event the engine never fires, VBScript, a visual filter other than
// alpha, ...) goes to the trace once per page (MIRVANE.unsupported).
//
// It needs MIRVANE (the program's constants and js/common.js) and nothing else:
// loaded after them into any page it works alone.
(function () {
  'use strict';
  var W = window;
  var D = document;
  var provide = MIRVANE.provide;
  var provideGetter = MIRVANE.provideGetter;
  var unsupported = MIRVANE.unsupported;

  // ---------------------------------------------------------------- events
  // attachEvent(name, handler), detachEvent(name, handler) on elements, the
  // document and the window; fireEvent(name[, template]);
  // document.createEventObject([event]). The control called an attached
  // handler as a plain function (this is the window), with window.event set
  // (the engine sets it during every dispatch) and the event as its argument;
  // event.returnValue = false (the engine has it) or a handler's false
  // cancels the event's action. A handler is attached once however often.

  // Events of the control that this engine never fires.
  var NEVER_FIRED = new RegExp('^(propertychange|filterchange|losecapture|beforeeditfocus|help|' +
                               'layoutcomplete|move|movestart|moveend|resizestart|resizeend|' +
                               'controlselect|activate|deactivate|beforeactivate|beforedeactivate|' +
                               'dataavailable|datasetchanged|datasetcomplete|rowenter|rowexit|' +
                               'rowsdelete|rowsinserted|cellchange|errorupdate|afterupdate|' +
                               'beforeupdate|stop)$');
  var attached = new WeakMap();  // target -> {type: [{handler, listener}]}

  function typeOf(name) {
    return String(name).replace(/^on/i, '').toLowerCase();
  }

  function listenersOf(target, type) {
    var byType = attached.get(target);
    if (!byType) attached.set(target, byType = {});
    return byType[type] || (byType[type] = []);
  }

  provide(EventTarget.prototype, 'attachEvent', function attachEvent(name, handler) {
    if (typeof handler !== 'function') return false;
    var type = typeOf(name);
    if (NEVER_FIRED.test(type) || (type === 'readystatechange' && this instanceof Element)) {
      unsupported('attachEvent ' + name);
    }
    var list = listenersOf(this, type);
    for (var i = 0; i < list.length; i++) {
      if (list[i].handler === handler) return true;
    }
    var listener = function (event) {
      var result = handler.call(W, event);
      if (result === false) event.preventDefault();
      return result;
    };
    list.push({handler: handler, listener: listener});
    this.addEventListener(type, listener, false);
    return true;
  });

  provide(EventTarget.prototype, 'detachEvent', function detachEvent(name, handler) {
    var type = typeOf(name);
    var list = listenersOf(this, type);
    for (var i = 0; i < list.length; i++) {
      if (list[i].handler === handler) {
        this.removeEventListener(type, list[i].listener, false);
        list.splice(i, 1);
        return;
      }
    }
  });

  var MOUSE_EVENT = /^(click|dblclick|mousedown|mouseup|mouseover|mouseout|mousemove|contextmenu|mouseenter|mouseleave)$/;
  var KEY_EVENT = /^(keydown|keyup|keypress)$/;
  var NOT_BUBBLING = /^(focus|blur|load|unload|mouseenter|mouseleave|readystatechange|error|abort|scroll|resize)$/;
  var EVENT_FIELDS = ['clientX', 'clientY', 'screenX', 'screenY', 'ctrlKey', 'shiftKey', 'altKey',
                      'metaKey', 'button', 'relatedTarget'];

  provide(Document.prototype, 'createEventObject', function createEventObject(from) {
    var made = {};
    if (from) {
      for (var name in from) {
        if (typeof from[name] !== 'function') made[name] = from[name];
      }
    }
    return made;
  });

  // The control's fireEvent runs the handlers but not the element's own
  // action (a link does not open, a box is not ticked): the engine's action
  // is cancelled before the event goes out, and the handlers see only their
  // own cancelling. The answer is false when a handler cancelled.
  provide(EventTarget.prototype, 'fireEvent', function fireEvent(name, template) {
    var type = typeOf(name);
    var from = template || {};
    var init = {bubbles: !NOT_BUBBLING.test(type), cancelable: true, view: W};
    EVENT_FIELDS.forEach(function (field) {
      if (field in from) init[field] = from[field];
    });
    var event = MOUSE_EVENT.test(type) ? new MouseEvent(type, init)
              : KEY_EVENT.test(type) ? new KeyboardEvent(type, init)
              : new Event(type, init);
    Object.keys(from).forEach(function (field) {
      if (field in init || field === 'type') return;
      try {
        Object.defineProperty(event, field, {value: from[field], configurable: true});
      } catch (e) {
        MIRVANE.failed('fireEvent ' + name + ' field ' + field, e);
      }
    });
    var cancelled = false;
    var cancel = Event.prototype.preventDefault;
    Object.defineProperties(event, {
      returnValue: {configurable: true, get: function () { return !cancelled; },
                    set: function (value) { if (value === false) cancelled = true; }},
      defaultPrevented: {configurable: true, get: function () { return cancelled; }},
      preventDefault: {configurable: true, value: function () { cancelled = true; }}
    });
    cancel.call(event);
    this.dispatchEvent(event);
    return !cancelled;
  });

  // ----------------------------------------------------------- currentStyle
  // element.currentStyle: the element's style as laid out (the engine's
  // computed values, in pixels where the control gave the declared ones),
  // with the control's names styleFloat and filter and its getAttribute.
  provideGetter(Element.prototype, 'currentStyle', function () {
    var element = this;
    var view = element.ownerDocument && element.ownerDocument.defaultView || W;
    var style = view.getComputedStyle(element);
    return new Proxy(style, {
      get: function (target, name) {
        if (name === 'styleFloat') return target.cssFloat;
        if (name === 'filter') return filterTextOf(element) || target.filter;
        if (name === 'hasLayout') {
          unsupported('currentStyle.hasLayout');
          return true;
        }
        if (name === 'getAttribute') return function (property) { return target[property]; };
        var value = target[name];
        return typeof value === 'function' ? value.bind(target) : value;
      }
    });
  });

  // ----------------------------------------------------------- ActiveXObject
  // new ActiveXObject(name) makes the programs of MIRVANE.activeX: here the
  // XML programs (XMLHTTP and XMLDOM in all their names); the Flash glue adds
  // the Flash player when the emulator is installed. Any other name throws
  // as the control did when a program was not installed.
  function ActiveXObject(name) {
    if (!(this instanceof ActiveXObject)) throw new TypeError('ActiveXObject needs new');
    var made = MIRVANE.activeX.make(name);
    if (made) return made;
    unsupported('ActiveXObject ' + name);
    var error = new Error('Automation server can\'t create object');
    error.number = -2146827859;
    error.description = error.message;
    throw error;
  }
  provide(W, 'ActiveXObject', ActiveXObject);

  // --- the XML programs
  // Their documents are the engine's XML documents with the members of the
  // control's XML program: async (true), load(url), loadXML(text),
  // parseError, readyState (4 once loaded), onreadystatechange,
  // preserveWhiteSpace (false: text of nothing but blanks is dropped, as the
  // control dropped it), setProperty/getProperty (SelectionLanguage,
  // SelectionNamespaces); every node of an XML document has text, xml,
  // selectNodes, selectSingleNode and transformNode. Files are read in the
  // encoding their XML declaration names (ISO-8859-1 content files too).
  // Without SelectionLanguage XPath (the older programs' default), a
  // position in a path counts from 0, as the control's patterns did.
  var XHTML = 'http://www.w3.org/1999/xhtml';
  var xmlStates = new WeakMap();  // document -> its state as the control's program

  function isXmlDocument(doc) {
    return !!doc && !/html/i.test(String(doc.contentType));
  }

  function documentOf(node) {
    return node.nodeType === 9 ? node : node.ownerDocument;
  }

  function noError() {
    return {errorCode: 0, reason: '', line: 0, linepos: 0, srcText: '', url: '', filepos: 0};
  }

  // The parse error of a document the engine parsed, or null.
  function parseErrorIn(doc, url) {
    var found = doc.getElementsByTagNameNS(XHTML, 'parsererror')[0];
    if (!found) return null;
    var text = found.textContent;
    var m = /error on line (\d+) at column (\d+): ([^\n]*)/.exec(text);
    var error = noError();
    error.errorCode = -1072896659;
    error.reason = m ? m[3] : text;
    error.line = m ? Number(m[1]) : 0;
    error.linepos = m ? Number(m[2]) : 0;
    error.url = url || '';
    return error;
  }

  function dropBlankText(doc) {
    var walker = doc.createTreeWalker(doc, NodeFilter.SHOW_TEXT);
    var blank = [];
    for (var n = walker.nextNode(); n; n = walker.nextNode()) {
      if (/^\s*$/.test(n.data) && !n.parentNode.closest('[xml\\:space="preserve"]')) blank.push(n);
    }
    blank.forEach(function (n) { n.parentNode.removeChild(n); });
  }

  // Fills `doc` with what `source` holds (or nothing, with `error`).
  function fill(doc, source, error, url) {
    var state = xmlStates.get(doc);
    while (doc.firstChild) doc.removeChild(doc.firstChild);
    if (source && !error) error = parseErrorIn(source, url);
    if (source && !error) {
      for (var n = source.firstChild; n; n = n.nextSibling) {
        if (n.nodeType !== 10) doc.appendChild(doc.importNode(n, true));
      }
      if (!state.preserveWhiteSpace()) dropBlankText(doc);
    }
    state.parseError = error || noError();
    state.readyState = 4;
    if (typeof doc.onreadystatechange === 'function') doc.onreadystatechange.call(doc);
    return !error;
  }

  // Gives a document of the engine the members of the control's program.
  function asControlDocument(doc, language) {
    if (xmlStates.has(doc)) return doc;
    var state = {
      language: language,
      namespaces: '',
      parseError: noError(),
      readyState: 4,
      preserveWhiteSpace: function () { return doc.preserveWhiteSpace === true; }
    };
    xmlStates.set(doc, state);
    doc.async = true;
    doc.preserveWhiteSpace = false;
    doc.validateOnParse = true;
    doc.resolveExternals = false;
    doc.onreadystatechange = null;
    Object.defineProperty(doc, 'readyState', {configurable: true, get: function () { return state.readyState; }});
    Object.defineProperty(doc, 'parseError', {configurable: true, get: function () { return state.parseError; }});
    doc.setProperty = function (name, value) {
      if (/^selectionlanguage$/i.test(name)) state.language = String(value);
      else if (/^selectionnamespaces$/i.test(name)) state.namespaces = String(value);
      else unsupported('XML document property ' + name);
    };
    doc.getProperty = function (name) {
      if (/^selectionlanguage$/i.test(name)) return state.language;
      if (/^selectionnamespaces$/i.test(name)) return state.namespaces;
      return undefined;
    };
    doc.loadXML = function (text) {
      var parsed = new DOMParser().parseFromString(String(text), 'text/xml');
      return fill(doc, parsed, null, '');
    };
    doc.load = function (url) {
      var address = new URL(String(url), D.baseURI).href;
      var async = doc.async !== false;
      var xhr = new XMLHttpRequest();
      xhr.open('GET', address, async);
      xhr.overrideMimeType('text/xml');
      var notFound = function () {
        var error = noError();
        error.errorCode = -2146697210;
        error.reason = 'The system cannot locate the object specified.';
        error.url = address;
        return error;
      };
      var done = function () {
        var ok = (xhr.status === 200 || xhr.status === 0) && xhr.responseXML;
        return fill(doc, ok ? xhr.responseXML : null, ok ? null : notFound(), address);
      };
      state.readyState = 1;
      if (async) {
        xhr.onloadend = done;
        xhr.send();
        return true;
      }
      try {
        xhr.send();
      } catch (e) {
        return fill(doc, null, notFound(), address);  // a file that is not there: the control's parse error
      }
      return done();
    };
    doc.save = function () { unsupported('XML document save'); };
    return doc;
  }

  function makeXmlDocument(name) {
    var doc = D.implementation.createDocument(null, null, null);
    return asControlDocument(doc, /\.[456]\.0$/.test(name) ? 'XPath' : 'XSLPattern');
  }

  function makeXmlHttp() {
    var xhr = new XMLHttpRequest();
    var nativeXml = Object.getOwnPropertyDescriptor(XMLHttpRequest.prototype, 'responseXML').get;
    var nativeOpen = xhr.open;
    var made = null;
    xhr.open = function () {
      made = null;
      return nativeOpen.apply(xhr, arguments);
    };
    Object.defineProperty(xhr, 'responseXML', {configurable: true, get: function () {
      if (made) return made;
      var doc = nativeXml.call(xhr);
      if (!doc) return doc;
      made = asControlDocument(doc, 'XSLPattern');
      var error = parseErrorIn(made, xhr.responseURL);
      if (error) {
        while (made.firstChild) made.removeChild(made.firstChild);
        xmlStates.get(made).parseError = error;
      } else {
        dropBlankText(made);
      }
      return made;
    }});
    return xhr;
  }

  MIRVANE.activeX.add(/^(microsoft|msxml2?)\.xmlhttp(\.\d+\.0)?$|^msxml2\.serverxmlhttp(\.\d+\.0)?$/, makeXmlHttp);
  MIRVANE.activeX.add(/^(microsoft\.xmldom|msxml2?\.(freethreaded)?domdocument(\.\d+\.0)?)$/, makeXmlDocument);

  // A path of the control's older pattern language as an XPath.
  function fromPattern(expression) {
    var text = String(expression).replace(/\[\s*(\d+)\s*\]/g, function (all, n) {
      return '[' + (Number(n) + 1) + ']';
    });
    var operators = {eq: '=', ne: '!=', lt: '<', le: '<=', gt: '>', ge: '>=', and: 'and', or: 'or'};
    return text.replace(/\$(eq|ne|lt|le|gt|ge|and|or)\$/gi, function (all, op) {
      return ' ' + operators[op.toLowerCase()] + ' ';
    });
  }

  function namespaceResolver(doc) {
    var state = xmlStates.get(doc);
    var prefixes = {};
    String(state ? state.namespaces : '').replace(/xmlns:([\w.-]+)\s*=\s*(['"])(.*?)\2/g, function (all, prefix, q, uri) {
      prefixes[prefix] = uri;
      return all;
    });
    return function (prefix) { return prefixes[prefix] || null; };
  }

  function select(node, expression, single) {
    var doc = documentOf(node);
    var state = xmlStates.get(doc);
    var path = state && !/^xpath$/i.test(state.language) ? fromPattern(expression) : String(expression);
    var result;
    try {
      result = doc.evaluate(path, node, namespaceResolver(doc),
                            single ? XPathResult.FIRST_ORDERED_NODE_TYPE : XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
    } catch (e) {
      unsupported('XML path ' + expression);
      throw e;
    }
    if (single) return result.singleNodeValue;
    var list = [];
    for (var i = 0; i < result.snapshotLength; i++) list.push(result.snapshotItem(i));
    var next = 0;
    list.item = function (index) { return list[index] || null; };
    list.nextNode = function () { return list[next++] || null; };
    list.reset = function () { next = 0; };
    return list;
  }

  provide(Node.prototype, 'selectNodes', function selectNodes(expression) { return select(this, expression, false); });
  provide(Node.prototype, 'selectSingleNode', function selectSingleNode(expression) { return select(this, expression, true); });
  provide(Node.prototype, 'transformNode', function transformNode(stylesheet) {
    var processor = new XSLTProcessor();
    processor.importStylesheet(stylesheet);
    var out = processor.transformToFragment(this, D);
    var holder = D.createElement('div');
    holder.appendChild(out);
    return holder.innerHTML;
  });
  // text and xml exist on the nodes of XML documents only, as in the control.
  provideGetter(Node.prototype, 'text', function () {
    if (!isXmlDocument(documentOf(this))) return undefined;
    var text = this.nodeType === 9 ? (this.documentElement ? this.documentElement.textContent : '') : this.textContent;
    return String(text).trim();
  }, function (value) {
    if (isXmlDocument(documentOf(this))) {
      this.textContent = value;
    } else {
      Object.defineProperty(this, 'text', {value: value, configurable: true, writable: true});
    }
  });
  provideGetter(Node.prototype, 'xml', function () {
    if (!isXmlDocument(documentOf(this))) return undefined;
    return new XMLSerializer().serializeToString(this);
  });

  // ---------------------------------------------------- the document model
  // document.frames, document.parentWindow, document.all.tags(name),
  // element.all, window.navigate(url), document.createElement("<tag ...>").
  provideGetter(Document.prototype, 'frames', function () {
    return this.defaultView ? this.defaultView.frames : null;
  });
  provideGetter(Document.prototype, 'parentWindow', function () { return this.defaultView; });

  function tags(name) {
    var wanted = String(name).toUpperCase();
    var found = [];
    for (var i = 0; i < this.length; i++) {
      if (this[i].tagName === wanted || this[i].tagName.toUpperCase() === wanted) found.push(this[i]);
    }
    found.item = function (index) { return found[index] || null; };
    found.namedItem = function (key) {
      for (var j = 0; j < found.length; j++) {
        if (found[j].id === key || found[j].getAttribute('name') === key) return found[j];
      }
      return null;
    };
    return found;
  }
  provide(HTMLAllCollection.prototype, 'tags', tags);
  provide(HTMLCollection.prototype, 'tags', tags);
  provideGetter(Element.prototype, 'all', function () { return this.getElementsByTagName('*'); });

  provide(W, 'navigate', function navigate(url) { W.location.href = String(url); });

  var createElement = Document.prototype.createElement;
  // The engine's, and where it refuses a name that is markup ("<input
  // name='choice' type='radio'>", which the control took), that markup's element.
  Document.prototype.createElement = function (name) {
    try {
      return createElement.apply(this, arguments);
    } catch (error) {
      if (!/^\s*</.test(String(name))) throw error;
      var template = createElement.call(this, 'template');
      var markup = String(name).trim();
      template.innerHTML = markup;
      var made = template.content.firstElementChild;
      if (!made) throw error;
      return this.adoptNode(made);
    }
  };

  // ----------------------------------------------------------- selections
  // document.selection (type, createRange(), empty(), clear()) and text
  // ranges (body.createTextRange(), input.createTextRange(),
  // textarea.createTextRange()): text (read and written), htmlText,
  // parentElement(), select(), collapse(), duplicate(), moveToElementText(),
  // pasteHTML(), execCommand(); in a text box also moveStart, moveEnd and
  // move by characters, setEndPoint and compareEndPoints. Other members go
  // to the trace and do nothing.
  var RANGE_MEMBERS_NOT_GIVEN = ['findText', 'expand', 'getBookmark', 'moveToBookmark', 'moveToPoint',
                                 'inRange', 'isEqual', 'queryCommandEnabled', 'queryCommandState',
                                 'getClientRects', 'getBoundingClientRect'];

  function isTextField(e) {
    return !!e && (e.tagName === 'TEXTAREA' || (e.tagName === 'INPUT' && /^(text|search|password|url|tel|email|)$/i.test(e.type)));
  }

  function notGiven(range, names) {
    names.forEach(function (name) {
      range[name] = function () {
        unsupported('TextRange.' + name);
        return false;
      };
    });
  }

  // A range over the document.
  function DocumentRange(doc, range) {
    var self = this;
    this.range = range;
    Object.defineProperty(this, 'text', {
      get: function () { return self.range.toString(); },
      set: function (value) {
        self.range.deleteContents();
        if (String(value)) self.range.insertNode(doc.createTextNode(String(value)));
        self.range.collapse(false);
      }
    });
    Object.defineProperty(this, 'htmlText', {get: function () {
      var holder = doc.createElement('div');
      holder.appendChild(self.range.cloneContents());
      return holder.innerHTML;
    }});
    notGiven(this, RANGE_MEMBERS_NOT_GIVEN.concat(['moveStart', 'moveEnd', 'move', 'setEndPoint', 'compareEndPoints']));
    this.parentElement = function () {
      var n = self.range.commonAncestorContainer;
      return n.nodeType === 1 ? n : n.parentElement;
    };
    this.select = function () {
      var selection = doc.defaultView.getSelection();
      selection.removeAllRanges();
      selection.addRange(self.range.cloneRange());
    };
    this.collapse = function (toStart) { self.range.collapse(toStart !== false); };
    this.duplicate = function () { return new DocumentRange(doc, self.range.cloneRange()); };
    this.moveToElementText = function (element) { self.range.selectNodeContents(element); };
    this.pasteHTML = function (html) {
      self.range.deleteContents();
      self.range.insertNode(self.range.createContextualFragment(String(html)));
      self.range.collapse(false);
    };
    this.execCommand = function (command, ui, value) {
      self.select();
      return doc.execCommand(command, ui, value);
    };
    this.scrollIntoView = function () {
      var element = self.parentElement();
      if (element) element.scrollIntoView();
    };
  }

  // A range over the text of a text box, between two character offsets.
  function FieldRange(field, start, end) {
    var self = this;
    this.field = field;
    this.start = start;
    this.end = end;
    var length = function () { return String(field.value).length; };
    var clamp = function (n) { return Math.max(0, Math.min(length(), n)); };
    var characters = function (unit) {
      if (!/^character$/i.test(String(unit))) {
        unsupported('TextRange move by ' + unit);
        return false;
      }
      return true;
    };
    Object.defineProperty(this, 'text', {
      get: function () { return String(field.value).substring(self.start, self.end); },
      set: function (value) {
        field.setRangeText(String(value), self.start, self.end, 'end');
        self.start = self.end = self.start + String(value).length;
      }
    });
    Object.defineProperty(this, 'htmlText', {get: function () { return self.text; }});
    notGiven(this, RANGE_MEMBERS_NOT_GIVEN);
    this.parentElement = function () { return field; };
    this.select = function () {
      field.focus();
      field.setSelectionRange(self.start, self.end);
    };
    this.collapse = function (toStart) {
      if (toStart !== false) self.end = self.start; else self.start = self.end;
    };
    this.duplicate = function () { return new FieldRange(field, self.start, self.end); };
    this.moveToElementText = function () {
      self.start = 0;
      self.end = length();
    };
    this.moveStart = function (unit, count) {
      if (!characters(unit)) return 0;
      var before = self.start;
      self.start = clamp(self.start + Number(count === undefined ? 1 : count));
      if (self.start > self.end) self.end = self.start;
      return self.start - before;
    };
    this.moveEnd = function (unit, count) {
      if (!characters(unit)) return 0;
      var before = self.end;
      self.end = clamp(self.end + Number(count === undefined ? 1 : count));
      if (self.end < self.start) self.start = self.end;
      return self.end - before;
    };
    this.move = function (unit, count) {
      if (!characters(unit)) return 0;
      self.collapse(true);
      var moved = self.moveStart(unit, count);
      self.end = self.start;
      return moved;
    };
    var point = function (range, which) { return /^end/i.test(which) ? range.end : range.start; };
    this.setEndPoint = function (how, other) {
      var from = point(other, String(how).replace(/^(Start|End)To/i, ''));
      if (/^start/i.test(how)) self.start = from; else self.end = from;
    };
    this.compareEndPoints = function (how, other) {
      var mine = point(self, how);
      var theirs = point(other, String(how).replace(/^(Start|End)To/i, ''));
      return mine < theirs ? -1 : mine > theirs ? 1 : 0;
    };
    this.pasteHTML = function (html) { self.text = String(html).replace(/<[^>]*>/g, ''); };
    this.execCommand = function (command, ui, value) {
      self.select();
      return field.ownerDocument.execCommand(command, ui, value);
    };
    this.scrollIntoView = function () { field.scrollIntoView(); };
  }

  provideGetter(Document.prototype, 'selection', function () {
    var doc = this;
    var view = doc.defaultView || W;
    var active = function () { return isTextField(doc.activeElement) ? doc.activeElement : null; };
    return {
      get type() {
        var field = active();
        if (field) return field.selectionStart !== field.selectionEnd ? 'Text' : 'None';
        var selection = view.getSelection();
        return selection && selection.rangeCount && !selection.isCollapsed ? 'Text' : 'None';
      },
      createRange: function () {
        var field = active();
        if (field) return new FieldRange(field, field.selectionStart, field.selectionEnd);
        var selection = view.getSelection();
        var range;
        if (selection && selection.rangeCount) {
          range = selection.getRangeAt(0).cloneRange();
        } else {
          range = doc.createRange();
          if (doc.body) range.setStart(doc.body, 0);
        }
        return new DocumentRange(doc, range);
      },
      createRangeCollection: function () { return [this.createRange()]; },
      empty: function () {
        var field = active();
        if (field) field.setSelectionRange(field.selectionEnd, field.selectionEnd);
        view.getSelection().removeAllRanges();
      },
      clear: function () {
        var field = active();
        if (field) {
          field.setRangeText('', field.selectionStart, field.selectionEnd, 'end');
          return;
        }
        var selection = view.getSelection();
        if (selection && selection.rangeCount) selection.getRangeAt(0).deleteContents();
      }
    };
  });

  provide(HTMLBodyElement.prototype, 'createTextRange', function createTextRange() {
    var range = this.ownerDocument.createRange();
    range.selectNodeContents(this);
    return new DocumentRange(this.ownerDocument, range);
  });
  [HTMLInputElement.prototype, HTMLTextAreaElement.prototype].forEach(function (prototype) {
    provide(prototype, 'createTextRange', function createTextRange() {
      return new FieldRange(this, 0, String(this.value).length);
    });
  });

  // ------------------------------------------------------------- clipboard
  // window.clipboardData: getData("Text"), setData("Text", text),
  // clearData(): the system's clipboard, through the player.
  provide(W, 'clipboardData', {
    getData: function (format) {
      if (!/^(text|url)$/i.test(String(format))) {
        unsupported('clipboardData format ' + format);
        return null;
      }
      return MIRVANE.ask(MIRVANE.MESSAGE.CLIPBOARD_GET, '');
    },
    setData: function (format, text) {
      if (!/^(text|url)$/i.test(String(format))) {
        unsupported('clipboardData format ' + format);
        return false;
      }
      MIRVANE.ask(MIRVANE.MESSAGE.CLIPBOARD_SET, String(text));
      return true;
    },
    clearData: function () {
      MIRVANE.ask(MIRVANE.MESSAGE.CLIPBOARD_SET, '');
      return true;
    }
  });

  // --------------------------------------------------------------- filters
  // The control's visual filters: alpha(opacity=N) and
  // progid:DXImageTransform.Microsoft.Alpha(Opacity=N) in a style attribute,
  // a style sheet, style.filter or style.cssText make the element that
  // transparent (opacity N/100); element.filters lists them
  // (filters.alpha.opacity, filters.item("DXImageTransform.Microsoft.Alpha"),
  // filters[0]) and setting a filter's opacity changes it. Other filters
  // (blur, gradients, transitions, ...) go to the trace and change nothing;
  // their objects take apply(), play() and stop() without effect.
  var FILTER_FUNCTION = /(?:progid\s*:\s*([\w.]+)|\b([a-z]+))\s*\(([^()]*)\)/gi;
  var CONTROL_FILTER = /^\s*(progid\s*:|(alpha|blur|chroma|dropshadow|fliph|flipv|glow|gray|invert|light|mask|shadow|wave|xray|revealtrans|blendtrans)\s*\()/i;
  var FILTER_STYLE = '[style*="filter" i]';
  var SHEETS = 'style, link[rel~="stylesheet" i]';
  var filterTexts = new WeakMap();  // style declaration -> the control's filter text set on it
  var sheetFilters = [];            // {selector, text} of style sheets' rules, in their order

  // The filters of a filter text: {name (short, lower case), full, params}.
  function filtersIn(text) {
    var found = [];
    String(text).replace(FILTER_FUNCTION, function (all, progid, plain, args) {
      var full = progid || plain;
      var params = {};
      String(args).split(',').forEach(function (pair) {
        var eq = pair.indexOf('=');
        if (eq > 0) params[pair.slice(0, eq).trim().toLowerCase()] = pair.slice(eq + 1).trim().replace(/^['"]|['"]$/g, '');
      });
      found.push({name: full.replace(/^.*\./, '').toLowerCase(), full: full, params: params});
      return all;
    });
    return found;
  }

  function opacityIn(text) {
    var filters = filtersIn(text);
    for (var i = 0; i < filters.length; i++) {
      if (filters[i].name === 'alpha' && filters[i].params.enabled !== 'false' && 'opacity' in filters[i].params) {
        return Math.max(0, Math.min(100, Number(filters[i].params.opacity) || 0));
      }
    }
    return null;
  }

  function traceOtherFilters(text) {
    filtersIn(text).forEach(function (f) {
      if (f.name !== 'alpha') unsupported('filter ' + f.full);
    });
  }

  // Sets the control's filter text on a style declaration.
  function applyFilter(style, text) {
    var before = filterTexts.get(style);
    filterTexts.set(style, text);
    var opacity = opacityIn(text);
    if (opacity !== null) {
      style.setProperty('opacity', String(opacity / 100));
    } else if (before !== undefined && opacityIn(before) !== null) {
      style.removeProperty('opacity');
    }
    traceOtherFilters(text);
  }

  function filterDeclarationIn(cssText) {
    var m = /(?:^|;)\s*(?:-ms-)?filter\s*:\s*(['"]?)([^;]*?)\1\s*(?:;|$)/i.exec(String(cssText));
    return m && CONTROL_FILTER.test(m[2]) ? m[2] : null;
  }

  // The control's filter text of an element: its own, else that of the
  // last style sheet rule that matches it. Read at once what the page holds
  // and was not read yet (a script may ask before the page is parsed; linked
  // sheets are read only for this).
  function filterTextOf(element) {
    if (element.style && filterTexts.has(element.style)) return filterTexts.get(element.style);
    if (element.hasAttribute('style')) {
      readStyleAttribute(element);
      if (filterTexts.has(element.style)) return filterTexts.get(element.style);
    }
    var sheets = D.querySelectorAll(SHEETS);
    for (var s = 0; s < sheets.length; s++) readSheet(sheets[s], true);
    var text = null;
    for (var i = 0; i < sheetFilters.length; i++) {
      try {
        if (element.matches(sheetFilters[i].selector)) text = sheetFilters[i].text;
      } catch (e) {
        sheetFilters.splice(i--, 1);  // a selector of the control's that this engine cannot read
      }
    }
    return text;
  }

  var filterProperty = {
    configurable: true,
    get: function () {
      var text = filterTexts.get(this);
      return text !== undefined ? text : this.getPropertyValue('filter');
    },
    set: function (value) {
      var text = String(value);
      if (CONTROL_FILTER.test(text)) {
        applyFilter(this, text);
        return;
      }
      if (filterTexts.has(this)) applyFilter(this, '');
      filterTexts.delete(this);
      this.setProperty('filter', text);
    }
  };
  if (!Object.getOwnPropertyDescriptor(CSSStyleDeclaration.prototype, 'filter')) {
    Object.defineProperty(CSSStyleDeclaration.prototype, 'filter', filterProperty);
  }
  var cssText = Object.getOwnPropertyDescriptor(CSSStyleDeclaration.prototype, 'cssText');
  if (cssText && cssText.set) {
    Object.defineProperty(CSSStyleDeclaration.prototype, 'cssText', {
      configurable: true,
      get: cssText.get,
      set: function (value) {
        cssText.set.call(this, value);
        var text = filterDeclarationIn(value);
        if (text) applyFilter(this, text);
      }
    });
  }

  function FilterObject(element, filter) {
    var self = this;
    this.enabled = filter.params.enabled !== 'false';
    Object.keys(filter.params).forEach(function (key) {
      if (key !== 'opacity' && key !== 'enabled') self[key] = filter.params[key];
    });
    if (filter.name === 'alpha') {
      var opacity = {
        get: function () { return Number(filter.params.opacity) || 0; },
        set: function (value) { setAlpha(element, value); filter.params.opacity = String(value); }
      };
      Object.defineProperty(this, 'opacity', opacity);
      Object.defineProperty(this, 'Opacity', opacity);
    }
    this.apply = this.play = this.stop = function () {};
  }

  function setAlpha(element, value) {
    var text = filterTextOf(element) || '';
    var n = Math.round(Number(value) || 0);
    var replaced = false;
    text = text.replace(/((?:progid\s*:\s*[\w.]*)?alpha\s*\([^()]*?opacity\s*=\s*)(-?[\d.]+)/i, function (all, head) {
      replaced = true;
      return head + n;
    });
    if (!replaced) text = (text ? text + ' ' : '') + 'alpha(opacity=' + n + ')';
    applyFilter(element.style, text);
  }

  provideGetter(Element.prototype, 'filters', function () {
    var element = this;
    var list = [];
    filtersIn(filterTextOf(element) || '').forEach(function (filter) {
      var made = new FilterObject(element, filter);
      list.push(made);
      if (!(filter.name in list)) list[filter.name] = made;
      list[filter.full] = made;
      list[filter.full.toLowerCase()] = made;
    });
    list.item = function (key) {
      if (typeof key === 'number') return list[key];
      var found = list[String(key)] || list[String(key).toLowerCase()] || list[String(key).replace(/^.*\./, '').toLowerCase()];
      if (!found) throw new Error('Member not found');
      return found;
    };
    return list;
  });

  // The style attributes and style sheets of the document, once it is
  // parsed and whenever elements come later.
  var adopted = null;

  function opacityRule(selector, text) {
    var opacity = opacityIn(text);
    if (opacity === null) return;
    if (!adopted) {
      adopted = new CSSStyleSheet();
      D.adoptedStyleSheets = D.adoptedStyleSheets.concat([adopted]);
    }
    try {
      adopted.insertRule(selector + '{opacity:' + opacity / 100 + '}', adopted.cssRules.length);
    } catch (e) {
      unsupported('style sheet selector ' + selector);
    }
  }

  function readSheetText(cssTextOfSheet) {
    var text = String(cssTextOfSheet).replace(/\/\*[\s\S]*?\*\//g, '');
    if (!/alpha\s*\(|progid\s*:|filter\s*:/i.test(text)) return;
    var rule = /([^{}@;]+)\{([^{}]*)\}/g;
    for (var m = rule.exec(text); m; m = rule.exec(text)) {
      var filter = filterDeclarationIn(m[2]);
      if (!filter) continue;
      var selector = m[1].trim();
      sheetFilters.push({selector: selector, text: filter});
      traceOtherFilters(filter);
      // A rule that sets the opacity itself needs nothing more.
      if (!/(^|;)\s*opacity\s*:/i.test(m[2])) opacityRule(selector, filter);
    }
  }

  function readStyleAttribute(element) {
    var text = filterDeclarationIn(element.getAttribute('style'));
    if (text && filterTexts.get(element.style) !== text) applyFilter(element.style, text);
  }

  // Style sheets read.
  var sheetsRead = new WeakSet();

  // Reads the filters of a style element once. A linked style sheet is
  // served with the opacity of its filters already beside them
  // (alpha_filters.h): it is read only when a script asks for the filters
  // of an element, `now`.
  function readSheet(element, now) {
    if (sheetsRead.has(element)) return;
    if (element.tagName === 'STYLE') {
      sheetsRead.add(element);
      readSheetText(element.textContent);
      return;
    }
    if (!now || element.tagName !== 'LINK' || !/(^|\s)stylesheet(\s|$)/i.test(element.rel) || !element.href) return;
    sheetsRead.add(element);
    var xhr = new XMLHttpRequest();
    xhr.open('GET', element.href, false);
    try {
      xhr.send();
    } catch (e) {
      MIRVANE.failed('reading the style sheet ' + element.href, e);
      return;
    }
    if (xhr.status === 200 || xhr.status === 0) readSheetText(xhr.responseText);
  }

  function readAdded(root) {
    if (root.nodeType !== 1) return;
    if (root.matches(FILTER_STYLE)) readStyleAttribute(root);
    if (root.matches(SHEETS)) readSheet(root);
    if (!root.firstElementChild) return;
    var styled = root.querySelectorAll(FILTER_STYLE);
    for (var i = 0; i < styled.length; i++) readStyleAttribute(styled[i]);
    var sheets = root.querySelectorAll(SHEETS);
    for (var j = 0; j < sheets.length; j++) readSheet(sheets[j]);
  }

  // ------------------------------------------------------ the window itself
  // window.external.AddFavorite (there are no favourites in the player: the
  // trace tells of it), window.execScript(code), navigator.userLanguage,
  // browserLanguage and systemLanguage, document.createStyleSheet(),
  // element.removeNode(), element.setCapture() and releaseCapture() (the
  // engine has no such capture: the trace tells of it), showModalDialog
  // (below).
  if (W.external) {
    provide(W.external, 'AddFavorite', function AddFavorite() { unsupported('window.external.AddFavorite'); });
  }
  provide(W, 'execScript', function execScript(code, language) {
    if (language && !/^(j|java|ecma)script$/i.test(String(language))) {
      unsupported(String(language));
      return null;
    }
    return (0, eval)(String(code));
  });
  ['userLanguage', 'browserLanguage', 'systemLanguage'].forEach(function (name) {
    provideGetter(Navigator.prototype, name, function () { return this.language; });
  });
  provide(Document.prototype, 'createStyleSheet', function createStyleSheet(href) {
    var doc = this;
    var element;
    if (href) {
      element = doc.createElement('link');
      element.rel = 'stylesheet';
      element.href = String(href);
    } else {
      element = doc.createElement('style');
    }
    (doc.head || doc.documentElement).appendChild(element);
    var sheet = element.sheet || {};
    if (!href && element.sheet) {
      Object.defineProperty(sheet, 'cssText', {
        configurable: true,
        get: function () { return element.textContent; },
        set: function (value) { element.textContent = String(value); }
      });
    }
    return sheet;
  });
  provide(Element.prototype, 'removeNode', function removeNode(deep) {
    var parent = this.parentNode;
    if (!parent) return this;
    if (!deep) {
      while (this.firstChild) parent.insertBefore(this.firstChild, this);
    }
    parent.removeChild(this);
    return this;
  });
  provide(Element.prototype, 'setCapture', function setCapture() { unsupported('setCapture'); });
  provide(Element.prototype, 'releaseCapture', function releaseCapture() { unsupported('releaseCapture'); });
  provide(Document.prototype, 'releaseCapture', function releaseCapture() { unsupported('releaseCapture'); });

  // --------------------------------------------------------- modal dialogs
  // showModalDialog(url, arguments, features) opens the page modally in a
  // window of the player over this one and returns the returnValue its page
  // set. The calling script waits: a synchronous request to the player that
  // is answered when the dialog closes (modal_dialog.h). The dialog's page
  // reads window.dialogArguments (js/dialog.js). Arguments travel as data:
  // texts, numbers, arrays and plain objects; functions, windows and
  // elements stay behind (the trace tells of it).
  provide(W, 'showModalDialog', function showModalDialog(url, args, features) {
    var address = new URL(String(url === undefined ? '' : url), D.baseURI).href;
    var left = {};
    var json;
    try {
      json = JSON.stringify({value: args}, function (key, value) {
        if (typeof value === 'function') left.function = true;
        else if (value && value.window === value) left.window = true;
        else if (value && typeof value === 'object' && typeof value.nodeType === 'number') left.element = true;
        else return value;
        return undefined;
      });
    } catch (e) {
      left['value that holds itself'] = true;
      json = '{}';
    }
    Object.keys(left).forEach(function (kind) { unsupported('showModalDialog arguments with a ' + kind); });
    var request = MIRVANE.DIALOG_BASE + '?url=' + encodeURIComponent(address) + '&arguments=' +
                  encodeURIComponent(json) + '&features=' + encodeURIComponent(features === undefined ? '' : String(features));
    var xhr = new XMLHttpRequest();
    xhr.open('GET', request, false);
    try {
      xhr.send();
    } catch (e) {
      MIRVANE.failed('showModalDialog ' + address, e);
      return undefined;
    }
    var answer = JSON.parse(xhr.responseText || '{}');
    return answer.value;
  });
  provide(W, 'showModelessDialog', function showModelessDialog() {
    unsupported('showModelessDialog');
    return null;
  });

  // --------------------------------------------- the control's page defaults
  // In a document without a standards doctype the control laid pages out
  // with a body margin of 15 pixels above and below and 10 at the sides, and
  // a vertical scroll bar that is always there (its place lies beyond the
  // right edge of the player's browser, as it did); body scroll="no" takes
  // it away, as it did then. They are the weakest of the page's styles: any
  // rule of the page, and the body's margin attributes, come first.
  var DEFAULTS =
      '@layer mirvane-control-defaults {' +
      'body:not([topmargin]):not([marginheight]){margin-top:15px}' +
      'body:not([bottommargin]):not([marginheight]){margin-bottom:15px}' +
      'body:not([leftmargin]):not([marginwidth]){margin-left:10px}' +
      'body:not([rightmargin]):not([marginwidth]){margin-right:10px}' +
      'body{overflow-y:scroll}' +
      'body[scroll="no" i]{overflow:hidden}' +
      'body[scroll="auto" i]{overflow:auto}' +
      '}';
  var defaults = null;

  function controlDefaults() {
    if (D.compatMode !== 'BackCompat') return;
    defaults = new CSSStyleSheet();
    defaults.replaceSync(DEFAULTS);
    D.adoptedStyleSheets = D.adoptedStyleSheets.concat([defaults]);
  }

  // The doctype is known once the document's root element exists.
  if (D.documentElement) {
    controlDefaults();
  } else {
    var rootWatch = new MutationObserver(function () {
      if (!D.documentElement) return;
      rootWatch.disconnect();
      controlDefaults();
    });
    rootWatch.observe(D, {childList: true});
  }

  // ------------------------------------------------- once the page is parsed
  // What must be right at the page's first drawing is done when it is
  // parsed (its style attributes and style elements); what needs a finished
  // layout waits until it has loaded, off the page's load.
  function parsed() {
    if (D.querySelector('script[language*="vbs" i], script[type*="vbscript" i]')) unsupported('VBScript');
    if (D.querySelector('script[event][for]')) unsupported('script for an object\'s event');
    if (D.getElementsByTagName('xml').length) unsupported('XML data island');
    var styled = D.querySelectorAll(FILTER_STYLE);
    for (var i = 0; i < styled.length; i++) readStyleAttribute(styled[i]);
    var styles = D.getElementsByTagName('style');
    for (var j = 0; j < styles.length; j++) readSheet(styles[j]);
    new MutationObserver(function (records) {
      for (var k = 0; k < records.length; k++) {
        var r = records[k];
        if (r.type === 'attributes') {
          if (r.target.nodeType === 1 && r.target.hasAttribute('style')) readStyleAttribute(r.target);
          continue;
        }
        for (var n = 0; n < r.addedNodes.length; n++) readAdded(r.addedNodes[n]);
      }
    }).observe(D.documentElement, {childList: true, subtree: true, attributes: true, attributeFilter: ['style']});
  }

  function loaded() {
    // A page that scrolls its root element itself keeps its own scroll bars
    // (the control's bar belongs to the body only when the root lets it).
    if (defaults && D.documentElement && getComputedStyle(D.documentElement).overflowY !== 'visible') {
      defaults.replaceSync(DEFAULTS.replace('body{overflow-y:scroll}', ''));
    }
  }

  if (D.readyState === 'loading') {
    D.addEventListener('DOMContentLoaded', parsed);
  } else {
    parsed();
  }
  W.addEventListener('load', function () { setTimeout(loaded, 0); });
})();
